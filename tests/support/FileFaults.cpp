#include "FileFaults.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <unistd.h>

namespace TestSupport {
namespace {

// A mount namespace of this process whose mounts never reach the machine's.
bool privateNamespace(QString& why) {
    static int state = 0; // 0 not tried, 1 made, -1 failed
    static QString reason;
    if (state == 0) {
        if (::unshare(CLONE_NEWNS) != 0) {
            reason = QStringLiteral("unshare: ") + QString::fromLocal8Bit(std::strerror(errno));
            state = -1;
        } else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            reason = QStringLiteral("mount --make-rprivate: ") +
                     QString::fromLocal8Bit(std::strerror(errno));
            state = -1;
        } else {
            state = 1;
        }
    }
    why = reason;
    return state == 1;
}

} // namespace

ReadOnlyMount::ReadOnlyMount(const QString& folder) : m_folder(folder) {
    if (::geteuid() != 0) {
        m_why = QStringLiteral("a read-only bind mount needs root");
        return;
    }
    if (!privateNamespace(m_why))
        return;
    const QByteArray path = QFile::encodeName(folder);
    if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0) {
        m_why = QStringLiteral("mount --bind: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    if (::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
        0) {
        m_why =
            QStringLiteral("remount read-only: ") + QString::fromLocal8Bit(std::strerror(errno));
        ::umount2(path.constData(), MNT_DETACH);
        return;
    }
    m_mounted = true;
}

ReadOnlyMount::~ReadOnlyMount() {
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

PlacedFiles::PlacedFiles(const QString& folder) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (m_fd >= 0)
        ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO);
    m_folder = folder;
}

PlacedFiles::~PlacedFiles() {
    if (m_fd >= 0)
        ::close(m_fd);
}

QStringList PlacedFiles::take() {
    QStringList names;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t got = m_fd < 0 ? -1 : ::read(m_fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0)
                names.append(QFile::decodeName(event->name));
            at += ssize_t(sizeof(inotify_event)) + ssize_t(event->len);
        }
    }
    // A file is put in place either renamed over its name or, where the system makes unnamed
    // temporary files, linked in under it; a named temporary file is gone once it was renamed.
    QStringList placed;
    for (const QString& name : names) {
        if (QFileInfo::exists(m_folder + QLatin1Char('/') + name))
            placed.append(name);
    }
    return placed;
}

} // namespace TestSupport
