#include "AtomicFile.h"

#include <QFile>
#include <QSaveFile>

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

Result copy(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return {false, in.errorString()};
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return {false, out.errorString()};
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size()) {
            const QString why = out.errorString();
            out.cancelWriting();
            return {false, why};
        }
    }
    if (in.error() != QFileDevice::NoError) {
        out.cancelWriting();
        return {false, in.errorString()};
    }
    if (!out.commit())
        return {false, out.errorString()};
    // A program keeps its execute bits (the player copied onto a disc).
    QFile::setPermissions(target, in.permissions());
    return {};
}

} // namespace AtomicFile
