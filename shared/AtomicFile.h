#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <vector>

// Every file the programs write goes through here: the bytes go to a temporary file in the same
// folder, every write and the flush to the disk are checked, and only then is the temporary
// file renamed over the target, so a crash or a full disk never leaves half a file: on any
// failure the earlier file stays as it was and the cause comes back in words for the user. In a
// folder that does not exist nothing is created. Temporary files an earlier run left behind
// (stopped or killed while it wrote) are removed the next time a file is written in their
// folder.
namespace AtomicFile {

struct Result {
    bool ok = true;
    QString error; // why the write failed, in Japanese (the cause as the system tells it)
    int code = 0;  // the system's error number, when it told one
    explicit operator bool() const { return ok; }
};

Result write(const QString& path, const QByteArray& bytes);

// Copies the file `source` to `target` the same way (the target's folder must exist). The
// copy keeps the source's permissions (a program its execute bits).
Result copy(const QString& source, const QString& target);

// Fills `buffer` with up to `size` bytes and returns how many it put there: 0 at the end, -1 to
// stop (an error or a cancel of the producer's own, which it keeps to tell).
using Producer = std::function<qint64(char* buffer, qint64 size)>;

// Writes what `next` produces, block after block, the same way: when it stops, or the write
// fails, nothing is left under `path` (and an earlier file there stays as it was).
Result writeStream(const QString& path, const Producer& next);

// Why the last write of this thread that failed failed, for callers that report only true or
// false (the profile writes, as the calls they follow).
QString lastError();

// The cause of a failed system call (errno), in the words the messages use.
QString reason(int error);
// The disk (or the user's share of it) is full: no later write there can succeed either.
bool outOfSpace(const Result& result);

// Many files made durable together, for a build of hundreds: each file goes to its temporary
// name as it is added (every write checked at once, copies by copy_file_range, so a file system
// that shares blocks shares them), commit() then flushes each file system once and renames
// them all (the renames reach the disk with the file system's next commit). A failed flush renames
// nothing; a batch destroyed before its commit removes its temporary files. Stopped at any point,
// every target is the old file or the new one.
class Batch {
public:
    Batch() = default;
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    Result copy(const QString& source, const QString& target);
    // `mode`: the new file's permissions (-1: the target's own, or the default for a new file).
    Result write(const QString& target, const QByteArray& bytes, int mode = -1);
    Result commit();
    qsizetype pending() const { return qsizetype(m_files.size()); }

private:
    struct Pending {
        QByteArray temp;
        QByteArray target;
    };
    // A folder's file system, opened before the first file is written there, so that its
    // flush reports every write-back error since.
    bool watch(const QByteArray& folder, QString& error);
    void discard();

    std::vector<Pending> m_files;
    QHash<quint64, int> m_fileSystems; // device number -> folder descriptor
    QSet<QByteArray> m_swept;          // folders whose earlier temporary files are gone
};

} // namespace AtomicFile
