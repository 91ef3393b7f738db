// Part files: PartFile::decode and readFile over any bytes.

#include "FuzzSupport.h"
#include "PartFile.h"

#include <bit>

namespace {

bool same(const PartRecord& a, const PartRecord& b) {
    return a.title == b.title && std::bit_cast<quint32>(a.time) == std::bit_cast<quint32>(b.time) &&
           a.picture == b.picture;
}

bool startsWith(const QList<PartRecord>& all, const QList<PartRecord>& part) {
    if (part.size() > all.size())
        return false;
    for (qsizetype i = 0; i < part.size(); ++i) {
        if (!same(all[i], part[i]))
            return false;
    }
    return true;
}

bool sameList(const QList<PartRecord>& a, const QList<PartRecord>& b) {
    return a.size() == b.size() && startsWith(a, b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    const QList<PartRecord> parts = PartFile::decode(bytes);
    FUZZ_CHECK(parts.size() <= PartFile::PartCount);
    FUZZ_CHECK(parts.size() * 8 <= bytes.size());

    // More bytes after the data can only complete records, never change the ones read.
    const QList<PartRecord> longer = PartFile::decode(bytes + QByteArray("\x01\x00Z\0\0\0\0", 7));
    FUZZ_CHECK(startsWith(longer, parts));
    if (parts.size() == PartFile::PartCount)
        FUZZ_CHECK(sameList(longer, parts));

    const QString path = FuzzSupport::writeTemp("data1.dat", bytes);
    FUZZ_CHECK(sameList(PartFile::readFile(path), parts));

    // Written back, always five records: the ones read (texts as CP932 keeps them), then
    // empty ones.
    const QList<PartRecord> once = PartFile::decode(PartFile::encode(parts));
    FUZZ_CHECK(once.size() == PartFile::PartCount);
    for (qsizetype i = 0; i < parts.size(); ++i)
        FUZZ_CHECK(std::bit_cast<quint32>(once[i].time) == std::bit_cast<quint32>(parts[i].time));
    for (qsizetype i = parts.size(); i < once.size(); ++i)
        FUZZ_CHECK(same(once[i], PartRecord{}));
    FUZZ_CHECK(sameList(PartFile::decode(PartFile::encode(once)), once));
    return 0;
}
