#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>

namespace BurnFixtures {

// An image of whole 2048-byte sectors, each marked with its number, written to `path`; sector 16
// (there are at least 17) begins as an ISO 9660 image's primary volume descriptor.
QByteArray makeImage(const QString& path, int sectors);

// Makes the file system report `bytes` free for every path below `folder` (libburn takes a
// pseudo-drive's free space from the file system), for its lifetime.
class FreeSpaceLimit {
public:
    FreeSpaceLimit(const QString& folder, qint64 bytes);
    ~FreeSpaceLimit();
    FreeSpaceLimit(const FreeSpaceLimit&) = delete;
    FreeSpaceLimit& operator=(const FreeSpaceLimit&) = delete;
};

// A named pipe as a pseudo-drive that takes data only as fast as the test allows: its reader
// takes the first 64 KiB, then waits for release() before it reads on to the end. A burn into
// it stays in the middle of writing for as long as the test wants.
class SlowPipe {
public:
    explicit SlowPipe(const QString& path);
    ~SlowPipe();
    SlowPipe(const SlowPipe&) = delete;
    SlowPipe& operator=(const SlowPipe&) = delete;

    QString address() const { return QStringLiteral("stdio:") + m_path; }
    void release() { m_release = true; }
    // Releases the reader, waits for the writer to close the pipe and says how much came.
    qint64 finish();

private:
    QString m_path;
    std::atomic<bool> m_release{false};
    std::atomic<bool> m_opened{false};
    std::atomic<qint64> m_bytes{0};
    std::thread m_reader;
};

} // namespace BurnFixtures
