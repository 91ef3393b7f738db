#include "AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cstring>

#ifdef Q_OS_WIN
#include <QSaveFile>
#else
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace AtomicFile {

namespace {

thread_local QString t_lastError;

Result failed(const QString& why, int code = 0) {
    t_lastError = why;
    return {false, why, code};
}

} // namespace

QString lastError() {
    return t_lastError;
}

#ifdef Q_OS_WIN

// The player on Windows writes nothing; the editor runs here. Unbuffered, so that every write
// reaches the system and its failure is seen before the commit.
QString reason(int) {
    return QString();
}

bool outOfSpace(const Result&) {
    return false;
}

Result writeStream(const QString& path, const Producer& next) {
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed(out.errorString());
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 got = next(buffer.data(), buffer.size());
        if (got == 0)
            break;
        if (got < 0 || out.write(buffer.constData(), got) != got) {
            const QString why = got < 0 ? QString() : out.errorString();
            out.cancelWriting();
            return got < 0 ? Result{false, QString()} : failed(why);
        }
    }
    if (!out.commit())
        return failed(out.errorString());
    return {};
}

Result write(const QString& path, const QByteArray& bytes) {
    bool given = false;
    return writeStream(path, [&](char* buffer, qint64 size) -> qint64 {
        if (given)
            return 0;
        given = true;
        const qint64 n = std::min<qint64>(size, bytes.size());
        std::memcpy(buffer, bytes.constData(), size_t(n));
        return n;
    });
}

Result copy(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return failed(in.errorString());
    const Result copied = writeStream(
        target, [&in](char* buffer, qint64 size) -> qint64 { return in.read(buffer, size); });
    if (!copied)
        return failed(copied.error.isEmpty() ? in.errorString() : copied.error);
    QFile::setPermissions(target, in.permissions());
    return {};
}

Batch::~Batch() = default;
bool Batch::watch(const QByteArray&, QString&) {
    return true;
}
void Batch::discard() {}
Result Batch::copy(const QString& source, const QString& target) {
    return AtomicFile::copy(source, target);
}
Result Batch::write(const QString& target, const QByteArray& bytes, int) {
    return AtomicFile::write(target, bytes); // no execute bits here
}
Result Batch::commit() {
    return {};
}

#else

bool outOfSpace(const Result& result) {
    return !result.ok && (result.code == ENOSPC || result.code == EDQUOT);
}

QString reason(int error) {
    switch (error) {
    case ENOSPC:
        return QStringLiteral("ディスクの空きが足りません");
    case EDQUOT:
        return QStringLiteral("ディスクの使用量の上限を超えました");
    case EROFS:
        return QStringLiteral("読み取り専用のディスクです");
    case EACCES:
    case EPERM:
        return QStringLiteral("書き込みの許可がありません");
    case ENOENT:
        return QStringLiteral("ファイルかフォルダが見つかりません");
    case ENOTDIR:
        return QStringLiteral("フォルダではありません");
    case EISDIR:
        return QStringLiteral("同じ名前のフォルダがあります");
    case ENAMETOOLONG:
        return QStringLiteral("名前が長すぎます");
    case EFBIG:
        return QStringLiteral("ファイルが大きすぎます");
    case EIO:
        return QStringLiteral("ディスクの読み書きに失敗しました");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

namespace {

// Temporary files are named ".bexel-PID-RANDOM.tmp": the process that writes one is known, so
// one whose process has ended is left over from a stopped run.
constexpr char TempPrefix[] = ".bexel-";
constexpr char TempSuffix[] = ".tmp";

Result failedWith(int error, const QString& what = QString()) {
    const QString why = reason(error);
    return failed(what.isEmpty() ? why : QStringLiteral("%1：%2").arg(what, why), error);
}

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// The process named in a temporary file's name, or 0 when the name is not one of ours.
pid_t writerOf(const char* name) {
    const size_t prefix = sizeof(TempPrefix) - 1;
    const size_t suffix = sizeof(TempSuffix) - 1;
    const size_t length = std::strlen(name);
    if (length <= prefix + suffix || std::strncmp(name, TempPrefix, prefix) != 0 ||
        std::strcmp(name + length - suffix, TempSuffix) != 0)
        return 0;
    pid_t pid = 0;
    for (const char* p = name + prefix; *p != '-'; ++p) {
        if (*p < '0' || *p > '9' || pid > 100000000)
            return 0;
        pid = pid * 10 + (*p - '0');
    }
    return pid;
}

// Removes the temporary files of processes that have ended from `folder`. This process's own
// are another thread's, still being written.
void sweep(const QByteArray& folder) {
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t pid = writerOf(entry->d_name);
        if (pid <= 0 || pid == ::getpid())
            continue;
        if (::kill(pid, 0) == 0 || errno == EPERM)
            continue; // its writer still runs
        struct stat st {};
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(dir);
}

// A new temporary file beside `target`, open for writing; -1 with errno set when none could be
// made.
int openTemp(const QByteArray& target, QByteArray& temp) {
    const QByteArray folder = folderOf(target);
    const QByteArray stem = folder + '/' + TempPrefix + QByteArray::number(::getpid()) + '-';
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = stem + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + TempSuffix;
        const int fd =
            ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool writeAll(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(std::min<qint64>(size, qint64(1) << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// One file on its way: a temporary file that is removed unless it was renamed.
class TempFile {
public:
    explicit TempFile(const QString& target) : m_target(QFile::encodeName(target)) {}
    ~TempFile() {
        closeFd();
        if (!m_temp.isEmpty())
            ::unlink(m_temp.constData());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // Opens the temporary file; `mode` is given to it before anything is written (-1: keep the
    // target's own, or the default for a new file). Without `swept` the folder is cleared of
    // stopped runs' temporary files first.
    bool open(int mode = -1, bool swept = false) {
        if (!swept)
            sweep(folderOf(m_target));
        m_fd = openTemp(m_target, m_temp);
        if (m_fd < 0) {
            m_temp.clear();
            return false;
        }
        struct stat st {};
        if (mode < 0 && ::stat(m_target.constData(), &st) == 0 && S_ISREG(st.st_mode))
            mode = int(st.st_mode & 07777);
        if (mode >= 0 && ::fchmod(m_fd, mode_t(mode)) != 0)
            return false;
        return true;
    }
    int fd() const { return m_fd; }
    const QByteArray& target() const { return m_target; }
    // Closes the file, checked: a network file system tells of a failed write only here.
    bool close() {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0 || errno == EINTR;
    }
    // The temporary file is no longer this one's to remove.
    QByteArray release() {
        QByteArray temp = m_temp;
        m_temp.clear();
        return temp;
    }
    bool rename() {
        if (::rename(m_temp.constData(), m_target.constData()) != 0)
            return false;
        m_temp.clear();
        return true;
    }

private:
    void closeFd() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    QByteArray m_target;
    QByteArray m_temp;
    int m_fd = -1;
};

// Copies the whole of `in` into `out`: by copy_file_range where the kernel can (within one file
// system it may share the blocks), else by reads and writes. False with errno set on failure;
// `readFailed` tells which side failed.
bool copyAll(int in, int out, bool& readFailed) {
    readFailed = false;
    bool ranged = true;
    for (;;) {
        if (ranged) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0);
            if (n > 0)
                continue;
            if (n == 0)
                return true;
            if (errno == EINTR)
                continue;
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP &&
                errno != EBADF && errno != EPERM)
                return false; // ENOSPC, EIO, ...: the copy itself failed
            ranged = false;   // not between these two files: copied by hand from where it stopped
        }
        static thread_local QByteArray buffer(1 << 20, Qt::Uninitialized);
        const ssize_t got = ::read(in, buffer.data(), size_t(buffer.size()));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            readFailed = true;
            return false;
        }
        if (got == 0)
            return true;
        if (!writeAll(out, buffer.constData(), got))
            return false;
    }
}

int openSource(const QString& source, struct stat& st) {
    const int fd = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return -1;
    }
    return fd;
}

QString sourceError(const QString& source, int error) {
    return QStringLiteral("「%1」を読めません：%2")
        .arg(QFileInfo(source).fileName(), reason(error));
}

} // namespace

Result writeStream(const QString& path, const Producer& next) {
    TempFile file(path);
    if (!file.open())
        return failedWith(errno);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 written = 0;
    qint64 synced = 0; // bytes handed to the disk so far
    const int fd = file.fd();
    for (;;) {
        const qint64 got = next(buffer.data(), buffer.size());
        if (got == 0)
            break;
        if (got < 0)
            return {false, QString()};
        if (!writeAll(fd, buffer.constData(), got))
            return failedWith(errno);
        written += got;
        // A large file goes to the disk while it is written, a window at a time, instead of
        // all at the end: the closing sync is short and the page cache is not flooded. Eight
        // windows stay in flight, so the disk always has work queued.
        constexpr qint64 Window = 32 << 20;
        constexpr qint64 InFlight = 8 * Window;
        if (written - synced >= Window) {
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
    }
    if (::fsync(fd) != 0 || !file.close() || !file.rename())
        return failedWith(errno);
    return {};
}

Result write(const QString& path, const QByteArray& bytes) {
    TempFile file(path);
    if (!file.open() || !writeAll(file.fd(), bytes.constData(), bytes.size()) ||
        ::fsync(file.fd()) != 0 || !file.close() || !file.rename())
        return failedWith(errno);
    return {};
}

Result copy(const QString& source, const QString& target) {
    struct stat st {};
    const int in = openSource(source, st);
    if (in < 0)
        return failed(sourceError(source, errno));
    TempFile file(target);
    bool readFailed = false;
    const bool copied =
        file.open(int(st.st_mode & 07777), true) && copyAll(in, file.fd(), readFailed);
    const int error = errno;
    ::close(in);
    if (!copied)
        return readFailed ? failed(sourceError(source, error)) : failedWith(error);
    if (::fsync(file.fd()) != 0 || !file.close() || !file.rename())
        return failedWith(errno);
    return {};
}

// ---- Batch ------------------------------------------------------------------------------

Batch::~Batch() {
    discard();
}

void Batch::discard() {
    for (const Pending& p : m_files)
        ::unlink(p.temp.constData());
    m_files.clear();
    for (const int fd : std::as_const(m_fileSystems))
        ::close(fd);
    m_fileSystems.clear();
}

namespace {
// A folder in the target's place: no rename can replace it, so it fails now, not at the commit.
bool isFolder(const QByteArray& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}
} // namespace

bool Batch::watch(const QByteArray& folder, QString& error) {
    if (!m_swept.contains(folder)) {
        sweep(folder);
        m_swept.insert(folder);
    }
    struct stat st {};
    if (::stat(folder.constData(), &st) != 0) {
        error = reason(errno);
        return false;
    }
    if (m_fileSystems.contains(quint64(st.st_dev)))
        return true;
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = reason(errno);
        return false;
    }
    m_fileSystems.insert(quint64(st.st_dev), fd);
    return true;
}

Result Batch::copy(const QString& source, const QString& target) {
    struct stat st {};
    const int in = openSource(source, st);
    if (in < 0)
        return failed(sourceError(source, errno));
    TempFile file(target);
    QString why;
    if (isFolder(file.target())) {
        ::close(in);
        return failedWith(EISDIR);
    }
    if (!watch(folderOf(file.target()), why)) {
        ::close(in);
        return failed(why);
    }
    bool readFailed = false;
    const bool copied = file.open(int(st.st_mode & 07777)) && copyAll(in, file.fd(), readFailed);
    const int error = errno;
    ::close(in);
    if (!copied)
        return readFailed ? failed(sourceError(source, error)) : failedWith(error);
    if (!file.close())
        return failedWith(errno);
    m_files.push_back({file.release(), file.target()});
    return {};
}

Result Batch::write(const QString& target, const QByteArray& bytes, int mode) {
    TempFile file(target);
    QString why;
    if (isFolder(file.target()))
        return failedWith(EISDIR);
    if (!watch(folderOf(file.target()), why))
        return failed(why);
    if (!file.open(mode, true) || !writeAll(file.fd(), bytes.constData(), bytes.size()) ||
        !file.close())
        return failedWith(errno);
    m_files.push_back({file.release(), file.target()});
    return {};
}

Result Batch::commit() {
    // Every file's bytes on the disk before any name changes; a write-back error since the
    // folders were opened fails the flush.
    for (const int fd : std::as_const(m_fileSystems)) {
        if (::syncfs(fd) != 0) {
            const Result r = failedWith(errno);
            discard();
            return r;
        }
    }
    Result result;
    std::vector<Pending> left;
    for (const Pending& p : m_files) {
        if (::rename(p.temp.constData(), p.target.constData()) != 0) {
            if (result.ok)
                result = failedWith(errno, QFileInfo(QFile::decodeName(p.target)).fileName());
            left.push_back(p);
        }
    }
    m_files = std::move(left);
    // The names follow with the file system's next commit: whenever that comes, each name
    // holds its old file or its new one, whole.
    discard();
    return result;
}

#endif

} // namespace AtomicFile
