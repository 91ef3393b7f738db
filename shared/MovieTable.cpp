#include "MovieTable.h"

#include "AtomicFile.h"
#include "CountedText.h"
#include "FileUtil.h"

#include <algorithm>
#include <optional>

namespace MovieTable {

QByteArray encodeRecord(const MovieRecord& r) {
    CountedTextWriter w;
    w.writeText(r.title);
    w.writeSingle(r.time);
    w.writeText(r.size);
    w.writeText(r.spare1);
    w.writeText(r.spare2);
    w.writeText(r.discPath);
    w.writeText(r.source);
    return w.data();
}

QByteArray encode(const QList<MovieRecord>& records) {
    QByteArray out;
    const MovieRecord empty;
    for (int i = 0; i < RecordCount; ++i)
        out += encodeRecord(i < records.size() ? records[i] : empty);
    return out;
}

QList<MovieRecord> decode(const QByteArray& data, int count) {
    CountedTextReader rd(data);
    return rd.readRecords<MovieRecord>(count, [](CountedTextReader& in, MovieRecord& r) {
        return in.readText(r.title) && in.readSingle(r.time) && in.readText(r.size) &&
               in.readText(r.spare1) && in.readText(r.spare2) && in.readText(r.discPath) &&
               in.readText(r.source);
    });
}

QList<MovieRecord> readFile(const QString& path, int count) {
    // At most `count` records of seven fields, each no longer than a count can say; nothing
    // after them counts.
    const qint64 most = qint64(std::max(count, 0)) * (6 * (2 + 0xFFFF) + 4);
    const std::optional<QByteArray> bytes =
        FileUtil::readRegularFile(path, most, FileUtil::Oversize::Cut);
    return bytes ? decode(*bytes, count) : QList<MovieRecord>();
}

bool writeFile(const QString& path, const QList<MovieRecord>& records) {
    QByteArray bytes = encode(records);
    // Only a regular file is read back (a pipe in its place would hold the editor), and no
    // more of it than a movie table could ever have been.
    if (const std::optional<QByteArray> previous =
            FileUtil::readRegularFile(path, qint64(64) << 20, FileUtil::Oversize::Cut)) {
        if (previous->size() > bytes.size())
            bytes += previous->mid(bytes.size());
    }
    return AtomicFile::write(path, bytes).ok;
}

} // namespace MovieTable
