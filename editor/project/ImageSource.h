#pragma once

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <mutex>

struct iso_stream;

// The files of this computer an image is written from, read for libisofs. Each must still be
// what the layout saw, to its last byte: one that was removed, replaced, cut short or changed
// while the image was written is named here, so that the image fails instead of holding zeros
// or another file's bytes.
namespace ImageSource {

// What the image's source files did while it was written; shared by the writer thread of
// libisofs, which reads them, and the thread that writes the image.
class Watch {
public:
    void fail(const QString& line);
    bool failed() const;
    QStringList failures() const;
    // Waits until every file opened has been closed again: the writer closes a file after
    // handing on its last bytes. False when that takes longer than `ms`.
    bool settle(int ms);

    void opened();
    void closed();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_settled;
    QStringList m_failures;
    int m_open = 0;
};

// A libisofs stream of the file `path`, which the layout saw with `size` bytes, last modified
// at `modifiedMs` (milliseconds since the epoch). A link is followed: the stream reads the file
// it leads to. 1 on success, a libisofs error code below 0 otherwise.
int newStream(const QString& path, qint64 size, qint64 modifiedMs, Watch* watch,
              iso_stream** stream);

} // namespace ImageSource
