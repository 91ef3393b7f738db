#include "PartFile.h"

#include "CountedText.h"
#include "FileUtil.h"

#include <QFile>

#include <optional>

namespace PartFile {

QByteArray encode(const QList<PartRecord>& parts) {
    CountedTextWriter w;
    const PartRecord empty;
    for (int i = 0; i < PartCount; ++i) {
        const PartRecord& p = i < parts.size() ? parts[i] : empty;
        w.writeText(p.title);
        w.writeSingle(p.time);
        w.writeText(p.picture);
    }
    return w.data();
}

QList<PartRecord> decode(const QByteArray& data) {
    CountedTextReader rd(data);
    return rd.readRecords<PartRecord>(PartCount, [](CountedTextReader& in, PartRecord& p) {
        return in.readText(p.title) && in.readSingle(p.time) && in.readText(p.picture);
    });
}

QList<PartRecord> readFile(const QString& path) {
    // Five records take at most 5 × (2 + 65535 + 4 + 2 + 65535) bytes; nothing after them counts.
    const std::optional<QByteArray> bytes = FileUtil::readRegularFile(
        path, PartCount * (2 * (2 + 0xFFFF) + 4), FileUtil::Oversize::Cut);
    return bytes ? decode(*bytes) : QList<PartRecord>();
}

AtomicFile::Result writeFile(const QString& path, const QList<PartRecord>& parts) {
    return AtomicFile::write(path, encode(parts));
}

} // namespace PartFile
