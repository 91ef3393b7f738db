#include "FileUtil.h"

#include "TextCodec.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <cmath>
#include <filesystem>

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

} // namespace

bool FileExists(const QString& path) {
    if (path.isEmpty())
        return false;
    const QString p = dropOneTrailingSeparator(path);
    const QFileInfo info(p);
    if (!info.isFile())
        return false;
    QFile f(p);
    return f.open(QIODevice::ReadOnly);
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
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return TextCodec::fromCp932(f.readAll());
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
    QString current = base;
    if (!current.isEmpty() && !isSeparator(current.back()))
        current += QLatin1Char('/');
    const QStringList parts = fromDataPath(relative).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString fallback = current + parts.join(QLatin1Char('/'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString found;
        if (PathExists(current + part)) {
            found = part;
        } else {
            const QStringList entries = QDir(current).entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString& e : entries) {
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    found = e;
                    break;
                }
            }
        }
        if (found.isEmpty())
            return fallback;
        current += found;
        if (i + 1 < parts.size())
            current += QLatin1Char('/');
    }
    return parts.isEmpty() ? fallback : current;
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
