#pragma once

#include <QByteArray>
#include <QString>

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

} // namespace AtomicFile
