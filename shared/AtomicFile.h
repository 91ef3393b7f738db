#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Every file the programs write goes through here: the bytes go to a temporary file in the same
// folder, are flushed, and the temporary file is renamed over the target, so a crash or a full
// disk never leaves half a file. In a folder that does not exist nothing is created.
namespace AtomicFile {

struct Result {
    bool ok = true;
    QString error; // why the write failed, as the system says it
    explicit operator bool() const { return ok; }
};

Result write(const QString& path, const QByteArray& bytes);

// Copies the file `source` to `target` the same way (the target's folder must exist).
Result copy(const QString& source, const QString& target);

// Fills `buffer` with up to `size` bytes and returns how many it put there: 0 at the end, -1 to
// stop (an error or a cancel of the producer's own, which it keeps to tell).
using Producer = std::function<qint64(char* buffer, qint64 size)>;

// Writes what `next` produces, block after block, the same way: when it stops, or the write
// fails, nothing is left under `path` (and an earlier file there stays as it was).
Result writeStream(const QString& path, const Producer& next);

} // namespace AtomicFile
