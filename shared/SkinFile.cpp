#include "SkinFile.h"

#include "CountedText.h"
#include "FileUtil.h"
#include "TextCodec.h"

namespace SkinFile {
namespace {

// A skin table holds a handful of records; a few megabytes hold thousands.
constexpr qint64 MaxFileSize = 4 << 20;

QByteArray readLimited(const QString& path) {
    return FileUtil::readRegularFile(path, MaxFileSize, FileUtil::Oversize::Cut)
        .value_or(QByteArray());
}

} // namespace

QByteArray encodeTable(const QList<SkinRecord>& records) {
    CountedTextWriter w;
    for (const SkinRecord& r : records) {
        w.writeText(r.name);
        w.writeInt16(r.x);
        w.writeInt16(r.y);
        w.writeInt16(r.width);
        w.writeInt16(r.height);
        w.writeText(r.file);
        w.writeText(r.kind);
    }
    return w.data();
}

QList<SkinRecord> decodeTable(const QByteArray& data) {
    CountedTextReader rd(data);
    return rd.readRecords<SkinRecord>(data.size(), [](CountedTextReader& in, SkinRecord& r) {
        return in.readText(r.name) && in.readInt16(r.x) && in.readInt16(r.y) &&
               in.readInt16(r.width) && in.readInt16(r.height) && in.readText(r.file) &&
               in.readText(r.kind);
    });
}

QList<SkinRecord> readTable(const QString& path) {
    return decodeTable(readLimited(path));
}

AtomicFile::Result writeTable(const QString& path, const QList<SkinRecord>& records) {
    return AtomicFile::write(path, encodeTable(records));
}

QByteArray encodeSaves(const QStringList& names) {
    QByteArray out;
    for (const QString& n : names)
        out += TextCodec::toCp932(n) + "\r\n";
    return out;
}

QStringList decodeSaves(const QByteArray& data) {
    QStringList out;
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // A line of a lone lead byte reads as no text: no name either.
        const QString name = TextCodec::fromCp932(line);
        if (!name.isEmpty())
            out.append(name);
    }
    return out;
}

QStringList readSaves(const QString& path) {
    return decodeSaves(readLimited(path));
}

AtomicFile::Result writeSaves(const QString& path, const QStringList& names) {
    return AtomicFile::write(path, encodeSaves(names));
}

bool addSave(QStringList& names, const QString& name) {
    if (names.contains(name))
        return false;
    names.append(name);
    return true;
}

} // namespace SkinFile
