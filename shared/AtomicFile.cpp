#include "AtomicFile.h"

#include <QFile>
#include <QSaveFile>

#ifdef __linux__
#include <fcntl.h>
#endif

namespace AtomicFile {

Result write(const QString& path, const QByteArray& bytes) {
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return {false, out.errorString()};
    if (out.write(bytes) != bytes.size()) {
        const QString why = out.errorString();
        out.cancelWriting();
        return {false, why};
    }
    if (!out.commit())
        return {false, out.errorString()};
    return {};
}

Result writeStream(const QString& path, const Producer& next) {
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return {false, out.errorString()};
    QByteArray buffer(1 << 20, Qt::Uninitialized);
#ifdef __linux__
    qint64 written = 0;
    qint64 synced = 0; // bytes handed to the disk so far
#endif
    for (;;) {
        const qint64 got = next(buffer.data(), buffer.size());
        if (got == 0)
            break;
        if (got < 0) {
            out.cancelWriting();
            return {false, QString()};
        }
        if (out.write(buffer.constData(), got) != got) {
            const QString why = out.errorString();
            out.cancelWriting();
            return {false, why};
        }
#ifdef __linux__
        written += got;
        // A large file goes to the disk while it is written, a window at a time, instead of
        // all at the end: the closing sync is short and the page cache is not flooded. Eight
        // windows stay in flight, so the disk always has work queued.
        constexpr qint64 Window = 32 << 20;
        constexpr qint64 InFlight = 8 * Window;
        if (written - synced >= Window && out.flush()) {
            const int fd = out.handle();
            ::sync_file_range(fd, synced, written - synced, SYNC_FILE_RANGE_WRITE);
            if (synced >= InFlight) {
                const qint64 done = synced - InFlight;
                ::sync_file_range(fd, done, written - synced,
                                  SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                      SYNC_FILE_RANGE_WAIT_AFTER);
                ::posix_fadvise(fd, done, written - synced, POSIX_FADV_DONTNEED);
            }
            synced = written;
        }
#endif
    }
    if (!out.commit())
        return {false, out.errorString()};
    return {};
}

Result copy(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return {false, in.errorString()};
    const Result copied = writeStream(
        target, [&in](char* buffer, qint64 size) -> qint64 { return in.read(buffer, size); });
    if (!copied)
        return {false, copied.error.isEmpty() ? in.errorString() : copied.error};
    // A program keeps its execute bits (the player copied onto a disc).
    QFile::setPermissions(target, in.permissions());
    return {};
}

} // namespace AtomicFile
