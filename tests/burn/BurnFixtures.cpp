#include "BurnFixtures.h"

#include "TestSupport.h"

#include <QDir>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <chrono>
#include <mutex>

namespace {

std::mutex limitMutex;
QByteArray limitFolder; // empty: no limit
qint64 limitBytes = 0;

} // namespace

// libburn asks the file system how much a file pseudo-drive can still take; below the folder
// of a FreeSpaceLimit the answer is the limit.
extern "C" int statvfs(const char* path, struct statvfs* buf) noexcept {
    using Real = int (*)(const char*, struct statvfs*);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "statvfs"));
    const int r = real(path, buf);
    const std::lock_guard<std::mutex> lock(limitMutex);
    if (r == 0 && !limitFolder.isEmpty()) {
        const QByteArray p(path);
        if (p == limitFolder || p.startsWith(limitFolder + '/'))
            buf->f_bavail = buf->f_frsize > 0 ? fsblkcnt_t(limitBytes / qint64(buf->f_frsize)) : 0;
    }
    return r;
}

namespace BurnFixtures {

QByteArray makeImage(const QString& path, int sectors) {
    QByteArray bytes;
    bytes.reserve(sectors * 2048);
    for (int s = 0; s < sectors; ++s) {
        // Sector 16 begins as an ISO 9660 primary volume descriptor does.
        QByteArray sector = s == 16 ? QByteArrayLiteral("\x01"
                                                        "CD001"
                                                        "\x01")
                                    : QByteArray::number(s).leftJustified(16, '.');
        while (sector.size() < 2048)
            sector.append(char('A' + (s + sector.size()) % 26));
        bytes.append(sector);
    }
    TestSupport::writeBytes(path, bytes);
    return bytes;
}

FreeSpaceLimit::FreeSpaceLimit(const QString& folder, qint64 bytes) {
    const std::lock_guard<std::mutex> lock(limitMutex);
    limitFolder = QFile::encodeName(QDir::cleanPath(folder));
    limitBytes = bytes;
}

FreeSpaceLimit::~FreeSpaceLimit() {
    const std::lock_guard<std::mutex> lock(limitMutex);
    limitFolder.clear();
}

SlowPipe::SlowPipe(const QString& path) : m_path(path) {
    const QByteArray name = QFile::encodeName(path);
    mkfifo(name.constData(), 0600);
    m_reader = std::thread([this, name] {
        const int fd = ::open(name.constData(), O_RDONLY); // until the writer opens it
        m_opened = true;
        if (fd < 0)
            return;
        char buffer[65536];
        qint64 first = 0;
        while (first < qint64(sizeof buffer)) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer - first);
            if (n <= 0)
                break;
            first += n;
        }
        m_bytes = first;
        while (!m_release)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ssize_t n = 0;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
            m_bytes += n;
        ::close(fd);
    });
}

qint64 SlowPipe::finish() {
    m_release = true;
    if (m_reader.joinable()) {
        // A writer that never came: open the other end so that the reader stops waiting.
        while (!m_opened) {
            const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        m_reader.join();
    }
    return m_bytes;
}

SlowPipe::~SlowPipe() {
    finish();
}

} // namespace BurnFixtures
