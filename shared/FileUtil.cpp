#include "FileUtil.h"

#include "TextCodec.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <utility>

namespace FileUtil {
namespace {

bool isSeparator(QChar c) {
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

qsizetype lastSeparator(const QString& s) {
    return std::max(s.lastIndexOf(QLatin1Char('\\')), s.lastIndexOf(QLatin1Char('/')));
}

QString dropOneTrailingSeparator(const QString& path) {
    if (!path.isEmpty() && isSeparator(path.back()) && path.size() > 1)
        return path.left(path.size() - 1);
    return path;
}

std::filesystem::path toFs(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

#ifdef Q_OS_WIN
// The C runtime's wide calls, so that any name opens (the narrow ones know the code page
// only); there is nothing that blocks on open, nor descriptors a program started later
// could inherit.
using FileStat = struct _stat64;
int statFile(const QString& path, FileStat& st) {
    return ::_wstat64(reinterpret_cast<const wchar_t*>(path.utf16()), &st);
}
int openFile(const QString& path) {
    return ::_wopen(reinterpret_cast<const wchar_t*>(path.utf16()), _O_RDONLY | _O_BINARY);
}
int statOpen(int fd, FileStat& st) {
    return ::_fstat64(fd, &st);
}
int closeFile(int fd) {
    return ::_close(fd);
}
qint64 readFile(int fd, char* buffer, qint64 size) {
    return ::_read(fd, buffer, unsigned(size));
}
#else
using FileStat = struct stat;
int statFile(const QString& path, FileStat& st) {
    return ::stat(QFile::encodeName(path).constData(), &st);
}
int openFile(const QString& path) {
    return ::open(QFile::encodeName(path).constData(),
                  O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}
int statOpen(int fd, FileStat& st) {
    return ::fstat(fd, &st);
}
int closeFile(int fd) {
    return ::close(fd);
}
qint64 readFile(int fd, char* buffer, qint64 size) {
    return ::read(fd, buffer, size_t(size));
}
#endif

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            closeFile(m_fd);
    }
    Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Opens a regular file for reading. The type is checked before the open, so that a pipe or
// device is never opened (opening a pipe blocks until a writer comes, a device may act on it),
// and once more on what was opened, in case the name changed in between; O_NONBLOCK keeps
// even that open from blocking.
Descriptor openRegular(const QString& path, FileStat& st) {
    if (path.isEmpty())
        return Descriptor(-1);
    if (statFile(path, st) != 0 || !S_ISREG(st.st_mode))
        return Descriptor(-1);
    Descriptor fd(openFile(path));
    if (fd.get() < 0 || statOpen(fd.get(), st) != 0 || !S_ISREG(st.st_mode))
        return Descriptor(-1);
    return fd;
}

// ".." and "." resolved by name; false when ".." climbs above the first component.
bool normaliseComponents(const QStringList& parts, QStringList& out) {
    out.clear();
    for (const QString& part : parts) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (out.isEmpty())
                return false;
            out.removeLast();
            continue;
        }
        out.append(part);
    }
    return true;
}

// "C:", "C:folder" (a drive, relative or not), as a disc made on Windows may name one.
bool isDrive(const QString& component) {
    return component.size() >= 2 && component[1] == QLatin1Char(':') &&
           component[0].unicode() < 0x80 && component[0].isLetter();
}

// Windows' file systems find a name whatever its case ("C:" and "c:" too).
bool sameComponent(const std::filesystem::path& a, const std::filesystem::path& b) {
#ifdef Q_OS_WIN
    return QString::fromStdU16String(a.u16string())
               .compare(QString::fromStdU16String(b.u16string()), Qt::CaseInsensitive) == 0;
#else
    return a == b;
#endif
}

} // namespace

bool FileExists(const QString& path) {
    FileStat st{};
    return openRegular(dropOneTrailingSeparator(path), st).get() >= 0;
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, Oversize oversize) {
    FileStat st{};
    const Descriptor fd = openRegular(path, st);
    if (fd.get() < 0 || maxBytes < 0)
        return std::nullopt;
    if (st.st_size > maxBytes && oversize == Oversize::Refuse)
        return std::nullopt;
    // The size is a hint only (the file may grow, or report 0): read to the end, at most one
    // byte beyond the limit to see whether it is exceeded.
    QByteArray out;
    out.reserve(static_cast<qsizetype>(std::min<qint64>(st.st_size, maxBytes)));
    char buf[65536];
    while (out.size() <= maxBytes) {
        const qint64 want = std::min<qint64>(sizeof buf, maxBytes + 1 - out.size());
        const qint64 n = readFile(fd.get(), buf, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        out.append(buf, n);
    }
    if (out.size() > maxBytes) {
        if (oversize == Oversize::Refuse)
            return std::nullopt;
        out.truncate(static_cast<qsizetype>(maxBytes));
    }
    return out;
}

bool PathExists(const QString& path) {
    if (path.isEmpty())
        return false;
    std::error_code ec;
    const auto st = std::filesystem::symlink_status(toFs(dropOneTrailingSeparator(path)), ec);
    return !ec && std::filesystem::exists(st);
}

QString GetFileName(const QString& path) {
    const QString p = path.trimmed();
    if (p.isEmpty() || isSeparator(p.back()))
        return {};
    const qsizetype i = lastSeparator(p);
    return i < 0 ? p : p.mid(i + 1);
}

QString withSlash(const QString& folder) {
    if (folder.isEmpty() || isSeparator(folder.back()))
        return folder;
    return folder + QLatin1Char('/');
}

QString GetFileDir(const QString& path) {
    const QString p = path.trimmed();
    if (p.isEmpty() || isSeparator(p.back()))
        return {};
    const qsizetype i = lastSeparator(p);
    return i < 0 ? QString() : p.left(i + 1);
}

bool CopyTree(const QString& source, const QString& destination) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path src = toFs(dropOneTrailingSeparator(source));
    const fs::path dstDir = toFs(dropOneTrailingSeparator(destination));
    if (!fs::exists(src, ec))
        return false;
    fs::create_directories(dstDir, ec);
    const fs::path target = dstDir / src.filename();
    ec.clear();
    if (fs::is_directory(src, ec)) {
        fs::copy(src, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing,
                 ec);
    } else {
        fs::copy_file(src, target, fs::copy_options::overwrite_existing, ec);
    }
    return !ec;
}

bool DeleteTree(const QString& path, bool toRecycleBin) {
    const QString p = dropOneTrailingSeparator(path);
    if (p.isEmpty() || !PathExists(p))
        return false;
    if (toRecycleBin) {
        // Without the user's data folder Qt cannot set up the trash and may move the files
        // somewhere else; make sure it is there.
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    }
    if (toRecycleBin && QFile::moveToTrash(p))
        return true;
    if (toRecycleBin)
        return false; // never destroy what the user expects to find in the trash
    std::error_code ec;
    std::filesystem::remove_all(toFs(p), ec);
    return !ec;
}

QString FormatSize(double bytes, int unit) {
    if (bytes == 0)
        return QStringLiteral("0");
    QLocale loc = QLocale::system();
    loc.setNumberOptions(QLocale::DefaultNumberOptions); // digit grouping on
    switch (unit) {
    case 1:
        return loc.toString(bytes / (1024.0 * 1024.0 * 1024.0), 'f', 2) + QStringLiteral(" GB");
    case 2: {
        const double mb = bytes / (1024.0 * 1024.0);
        return loc.toString(std::trunc(mb), 'f', mb >= 100 ? 0 : 1) + QStringLiteral(" MB");
    }
    case 3:
        return loc.toString(std::trunc(bytes / 1024.0), 'f', 1) + QStringLiteral(" KB");
    default:
        return {};
    }
}

QString LoadTextFile(const QString& path) {
    const std::optional<QByteArray> bytes = readRegularFile(path, TextFileLimit);
    return bytes ? TextCodec::fromCp932(*bytes) : QString();
}

QString fromDataPath(const QString& dataPath) {
    QString p = dataPath;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

QString toDataPath(const QString& path) {
    QString p = path;
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return p;
}

QString findNoCase(const QString& base, const QString& relative) {
    const QString rel = fromDataPath(relative);
    // "/etc/hostname", "\\server\share" and "C:\Windows" name places outside any root.
    if (rel.startsWith(QLatin1Char('/')))
        return {};
    const QStringList given = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList parts;
    if ((!given.isEmpty() && isDrive(given.front())) || !normaliseComponents(given, parts) ||
        (!parts.isEmpty() && isDrive(parts.front())))
        return {};
    QString current = base;
    if (!current.isEmpty() && !isSeparator(current.back()))
        current += QLatin1Char('/');
    const QString fallback = current + parts.join(QLatin1Char('/'));
    QString found = parts.isEmpty() ? fallback : QString();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString name;
        if (PathExists(current + part)) {
            name = part;
        } else {
            const QStringList entries = QDir(current).entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString& e : entries) {
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    name = e;
                    break;
                }
            }
        }
        if (name.isEmpty()) {
            found = fallback;
            break;
        }
        current += name;
        if (i + 1 < parts.size())
            current += QLatin1Char('/');
        else
            found = current;
    }
    // A link on the way may lead out of the root.
    return isInside(base, found) ? found : QString();
}

bool isInside(const QString& root, const QString& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path rootFs = toFs(root.isEmpty() ? QStringLiteral(".") : root);
    // A root that does not exist yet (a project folder about to be made) holds no links.
    fs::path r = fs::canonical(rootFs, ec);
    if (ec) {
        ec.clear();
        r = fs::weakly_canonical(fs::absolute(rootFs, ec), ec);
        if (ec)
            return false;
    }
    const fs::path target = toFs(path);
    // A link that leads nowhere, the path itself or a folder on its way: where it would lead
    // cannot be checked. Only the part of the path that exists can hold one.
    for (fs::path p = target; !p.empty(); p = p.parent_path()) {
        const auto st = fs::symlink_status(p, ec);
        if (!ec && fs::exists(st)) {
            if (fs::is_symlink(st) && !fs::exists(fs::status(p, ec)))
                return false;
            break;
        }
        if (p == p.parent_path())
            break;
    }
    ec.clear();
    const fs::path p = fs::weakly_canonical(fs::absolute(target, ec), ec);
    if (ec)
        return false;
    // Component by component: "/disc2" is not inside "/disc".
    auto rit = r.begin();
    auto pit = p.begin();
    for (; rit != r.end(); ++rit, ++pit) {
        if (rit->empty() && std::next(rit) == r.end())
            break; // a trailing separator of the root
        if (pit == p.end() || !sameComponent(*rit, *pit))
            return false;
    }
    return true;
}

bool isSafeName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name) {
        if (c.unicode() < 0x20)
            return false;
        switch (c.unicode()) {
        case '/':
        case '\\':
        case '<':
        case '>':
        case ':':
        case '"':
        case '|':
        case '?':
        case '*':
            return false;
        default:
            break;
        }
    }
    return true;
}

} // namespace FileUtil
