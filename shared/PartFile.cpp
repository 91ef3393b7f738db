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
    QList<PartRecord> out;
    CountedTextReader rd(data);
    for (int i = 0; i < PartCount; ++i) {
        PartRecord p;
        if (!rd.readText(p.title) || !rd.readSingle(p.time) || !rd.readText(p.picture))
            break;
        out.append(p);
    }
    return out;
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
