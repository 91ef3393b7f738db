#include "ImageSource.h"

#include "AtomicFile.h"

#include <QDir>
#include <QFile>

#include <cstdint>
// libburn first: libisofs refers to its burn source.
#include <libburn/libburn.h>
#include <libisofs/libisofs.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <new>

namespace ImageSource {

void Watch::fail(const QString& line) {
    const std::lock_guard lock(m_mutex);
    if (!m_failures.contains(line))
        m_failures.append(line);
}

bool Watch::failed() const {
    const std::lock_guard lock(m_mutex);
    return !m_failures.isEmpty();
}

QStringList Watch::failures() const {
    const std::lock_guard lock(m_mutex);
    return m_failures;
}

void Watch::opened() {
    const std::lock_guard lock(m_mutex);
    ++m_open;
}

void Watch::closed() {
    {
        const std::lock_guard lock(m_mutex);
        --m_open;
    }
    m_settled.notify_all();
}

bool Watch::settle(int ms) {
    std::unique_lock lock(m_mutex);
    return m_settled.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_open <= 0; });
}

namespace {

// The layout of libisofs's stream, which its header hides from C++.
struct Stream {
    IsoStreamIface* iface;
    int refcount;
    void* data;
};

struct Source {
    QByteArray path;
    QString shown; // the path as the user knows it
    qint64 size = 0;
    qint64 modifiedMs = 0;
    dev_t dev = 0;
    ino_t ino = 0;
    Watch* watch = nullptr;
    int fd = -1;
    qint64 done = 0;
};

Source* sourceOf(IsoStream* stream) {
    return static_cast<Source*>(reinterpret_cast<Stream*>(stream)->data);
}

qint64 modifiedMs(const struct stat& st) {
    return qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

// Still the file the layout saw: the same size and time of change.
bool unchanged(const Source& s, const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_size == s.size && modifiedMs(st) == s.modifiedMs;
}

void changed(const Source& s) {
    s.watch->fail(QStringLiteral("「%1」がイメージの作成中に変わったか、置き換えられたため、"
                                 "イメージを作れませんでした。")
                      .arg(s.shown));
}

void unreadable(const Source& s, int error) {
    s.watch->fail(
        QStringLiteral("「%1」を最後まで読めなかったため、イメージを作れませんでした（%2）。")
            .arg(s.shown, AtomicFile::reason(error)));
}

int streamOpen(IsoStream* stream) {
    Source& s = *sourceOf(stream);
    if (s.fd >= 0)
        return static_cast<int>(ISO_FILE_ALREADY_OPENED);
    s.done = 0;
    s.fd = ::open(s.path.constData(), O_RDONLY | O_CLOEXEC);
    if (s.fd < 0) {
        unreadable(s, errno);
        return static_cast<int>(ISO_FILE_DOESNT_EXIST);
    }
    struct stat st {};
    if (::fstat(s.fd, &st) != 0 || !unchanged(s, st)) {
        changed(s);
        ::close(s.fd);
        s.fd = -1;
        return static_cast<int>(ISO_FILE_ERROR);
    }
    s.watch->opened();
    return 1;
}

int streamClose(IsoStream* stream) {
    Source& s = *sourceOf(stream);
    if (s.fd < 0)
        return static_cast<int>(ISO_FILE_NOT_OPENED);
    // Changed while it was read, though every byte came.
    struct stat st {};
    if (s.done == s.size && (::fstat(s.fd, &st) != 0 || !unchanged(s, st)))
        changed(s);
    ::close(s.fd);
    s.fd = -1;
    s.watch->closed();
    return 1;
}

off_t streamSize(IsoStream* stream) {
    return off_t(sourceOf(stream)->size);
}

int streamRead(IsoStream* stream, void* buffer, size_t count) {
    Source& s = *sourceOf(stream);
    if (s.fd < 0)
        return static_cast<int>(ISO_FILE_NOT_OPENED);
    // Never more than the layout counted: the image's size is fixed.
    size_t want = size_t(std::min<qint64>(qint64(count), s.size - s.done));
    auto* at = static_cast<char*>(buffer);
    size_t got = 0;
    while (got < want) {
        const ssize_t n = ::read(s.fd, at + got, want - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            unreadable(s, errno);
            return static_cast<int>(ISO_FILE_READ_ERROR);
        }
        if (n == 0) { // shorter than it was
            changed(s);
            break;
        }
        got += size_t(n);
    }
    s.done += qint64(got);
    return int(got);
}

int streamRepeatable(IsoStream*) {
    return 1;
}

void streamId(IsoStream* stream, unsigned int* fs, dev_t* dev, ino_t* ino) {
    const Source& s = *sourceOf(stream);
    *fs = 1; // the local file system, as libisofs's own file streams: one file is stored once
    *dev = s.dev;
    *ino = s.ino;
}

void streamFree(IsoStream* stream) {
    Source* s = sourceOf(stream);
    if (s->fd >= 0)
        ::close(s->fd);
    delete s;
}

int streamUpdateSize(IsoStream*) {
    return 1; // the size is the layout's
}

IsoStreamIface kInterface = {1,          {'u', 's', 'e', 'r'}, streamOpen,       streamClose,
                             streamSize, streamRead,           streamRepeatable, streamId,
                             streamFree, streamUpdateSize,     nullptr,          nullptr,
                             nullptr};

std::atomic<ino_t> g_serial{1};

} // namespace

int newStream(const QString& path, qint64 size, qint64 modified, Watch* watch, IsoStream** stream) {
    auto* source = new (std::nothrow) Source;
    if (!source)
        return static_cast<int>(ISO_OUT_OF_MEM);
    source->path = QFile::encodeName(path);
    source->shown = QDir::toNativeSeparators(path);
    source->size = size;
    source->modifiedMs = modified;
    source->watch = watch;
    struct stat st {};
    if (::stat(source->path.constData(), &st) == 0) {
        source->dev = st.st_dev;
        source->ino = st.st_ino;
    } else {
        source->ino = g_serial++; // opening it will fail and say so
    }
    // libisofs frees the stream itself with free().
    auto* s = static_cast<Stream*>(std::malloc(sizeof(Stream)));
    if (!s) {
        delete source;
        return static_cast<int>(ISO_OUT_OF_MEM);
    }
    s->iface = &kInterface;
    s->refcount = 1;
    s->data = source;
    *stream = reinterpret_cast<IsoStream*>(s);
    return 1;
}

} // namespace ImageSource
