// Skin sets: the item table Skin.dat (SkinFile::decodeTable, readTable) and the saved
// variations Save.dat (decodeSaves, readSaves) over any bytes, then written back and read again.

#include "FuzzSupport.h"
#include "SkinFile.h"

namespace {

// The smallest record: three empty counted texts (two bytes each) and four 16-bit numbers.
constexpr qsizetype MinRecordBytes = 3 * 2 + 4 * 2;

bool startsWith(const QList<SkinRecord>& all, const QList<SkinRecord>& part) {
    return part.size() <= all.size() && all.mid(0, part.size()) == part;
}

void checkTable(const QByteArray& bytes) {
    const QList<SkinRecord> records = SkinFile::decodeTable(bytes);
    FUZZ_CHECK(records.size() * MinRecordBytes <= bytes.size());
    const QString path = FuzzSupport::writeTemp("Skin.dat", bytes);
    FUZZ_CHECK(SkinFile::readTable(path) == records);

    // More bytes after the data can only add records, never change the ones read.
    const QByteArray more = bytes + SkinFile::encodeTable({SkinRecord{}});
    FUZZ_CHECK(startsWith(SkinFile::decodeTable(more), records));

    // Written back, the same records with their numbers; the texts as CP932 keeps them, the
    // same on every further pass.
    const QList<SkinRecord> once = SkinFile::decodeTable(SkinFile::encodeTable(records));
    FUZZ_CHECK(once.size() == records.size());
    for (qsizetype i = 0; i < once.size(); ++i) {
        FUZZ_CHECK(once[i].x == records[i].x && once[i].y == records[i].y);
        FUZZ_CHECK(once[i].width == records[i].width && once[i].height == records[i].height);
    }
    FUZZ_CHECK(SkinFile::decodeTable(SkinFile::encodeTable(once)) == once);
    FUZZ_CHECK(SkinFile::writeTable(path, records).ok);
    FUZZ_CHECK(SkinFile::readTable(path) == once);
}

void checkSaves(const QByteArray& bytes) {
    const QStringList names = SkinFile::decodeSaves(bytes);
    FUZZ_CHECK(names.size() <= bytes.count('\n') + 1);
    for (const QString& n : names)
        FUZZ_CHECK(!n.isEmpty() && !n.contains(QLatin1Char('\n')));
    const QString path = FuzzSupport::writeTemp("Save.dat", bytes);
    FUZZ_CHECK(SkinFile::readSaves(path) == names);

    // The names written back come back one for one, stable after the first pass.
    const QStringList once = SkinFile::decodeSaves(SkinFile::encodeSaves(names));
    FUZZ_CHECK(once.size() == names.size());
    FUZZ_CHECK(SkinFile::decodeSaves(SkinFile::encodeSaves(once)) == once);
    FUZZ_CHECK(SkinFile::writeSaves(path, names).ok);
    FUZZ_CHECK(SkinFile::readSaves(path) == once);

    // A name is added once.
    QStringList list = names;
    if (!names.isEmpty()) {
        FUZZ_CHECK(!SkinFile::addSave(list, names.front()));
        FUZZ_CHECK(list == names);
    }
    const QString fresh = names.join(QLatin1Char('|')) + QStringLiteral("+");
    FUZZ_CHECK(SkinFile::addSave(list, fresh));
    FUZZ_CHECK(list.size() == names.size() + 1 && list.back() == fresh);
    FUZZ_CHECK(!SkinFile::addSave(list, fresh));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    checkTable(bytes);
    checkSaves(bytes);
    return 0;
}
