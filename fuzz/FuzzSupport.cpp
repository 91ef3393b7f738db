#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace FuzzSupport {

void fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant failed: %s\n", file, line, what);
    std::fflush(stderr);
    std::abort();
}

QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

QString tempFolder() {
    static QTemporaryDir dir;
    if (!dir.isValid())
        fail("temporary folder", __FILE__, __LINE__);
    return dir.path();
}

QString writeTemp(const char* name, const QByteArray& bytes) {
    const QString path = tempFolder() + QLatin1Char('/') + QString::fromUtf8(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        fail("temporary file written", __FILE__, __LINE__);
    return path;
}

QByteArray readBack(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace FuzzSupport
