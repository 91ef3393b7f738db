#include "TestSupport.h"

#include "TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>

namespace TestSupport {

TempFolder::TempFolder() : m_dir(QDir::tempPath() + QStringLiteral("/bexel-test-XXXXXX")) {}

// The Windows player's tests (run under Wine) have no mount namespaces.
#ifndef Q_OS_WIN
namespace {
const char* const kFiller = "/.filler";
} // namespace

SmallDisk::SmallDisk(qint64 bytes)
    : m_dir(QDir::tempPath() + QStringLiteral("/bexel-disk-XXXXXX")) {
    // A mount namespace of this thread's own, whose mounts are not shared back.
    static thread_local bool isPrivate = false;
    if (!isPrivate) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            m_error = QStringLiteral("private mount namespace: ") +
                      QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        isPrivate = true;
    }
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("bexel-test", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                options.constData()) != 0) {
        m_error = QStringLiteral("tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk() {
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

bool SmallDisk::fill() {
    const QByteArray filler = QFile::encodeName(m_dir.path()) + kFiller;
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const QByteArray block(64 << 10, 'f');
    bool full = false;
    for (qsizetype size = block.size(); size > 0;) {
        const ssize_t n = ::write(fd, block.constData(), size_t(size));
        if (n < 0 && errno == ENOSPC) {
            if (size == 1) {
                full = true;
                break;
            }
            size /= 2; // the last few bytes too
        } else if (n <= 0) {
            break;
        }
    }
    ::close(fd);
    return full;
}

void SmallDisk::unfill() {
    ::unlink((QFile::encodeName(m_dir.path()) + kFiller).constData());
}
#endif

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeText(const QString& path, const QString& text) {
    return writeBytes(path, TextCodec::toCp932(text));
}

ScriptedMessages::ScriptedMessages() {
    Messages::setService(this);
}

ScriptedMessages::~ScriptedMessages() {
    Messages::setService(nullptr);
}

void ScriptedMessages::answer(std::initializer_list<MsgAnswer> answers) {
    m_answers.append(QList<MsgAnswer>(answers));
}

MsgAnswer ScriptedMessages::show(QWidget*, const MessageRequest& request) {
    m_shown.append(request);
    if (request.buttons == MsgButtons::Ok)
        return MsgAnswer::Ok;
    if (m_answers.isEmpty())
        return request.buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Cancel;
    return m_answers.takeFirst();
}

QStringList ScriptedMessages::texts() const {
    QStringList out;
    for (const MessageRequest& r : m_shown)
        out << r.text;
    return out;
}

QString sourceDir() {
    return qEnvironmentVariable("BEXEL_SOURCE_DIR");
}

} // namespace TestSupport
