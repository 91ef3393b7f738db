// Profile files: ProfileFile::readString/readInt and clsIniFile over any bytes, then writes
// into the same file that must read back while every other value stays as it was.

#include "FuzzSupport.h"
#include "clsIniFile.h"

#include <QList>

#include <array>

namespace {

// Names the seeds use; the second pair is CP932 double-byte text (表 ends in a backslash).
const std::array<QString, 2> kSections = {QStringLiteral("Menu"), QStringLiteral("設定")};
const std::array<QString, 2> kKeys = {QStringLiteral("Title"), QStringLiteral("表示")};
const QString kMissing = QStringLiteral("<none>");

bool hasLineBreak(const QString& s) {
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
}

bool plainNumber(const QString& s) {
    if (s.isEmpty() || s.size() > 9)
        return false;
    for (QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// What every section/key of the vocabulary holds right now.
QList<QString> snapshot(const QString& file) {
    QList<QString> out;
    for (const QString& s : kSections) {
        for (const QString& k : kKeys)
            out << ProfileFile::readString(file, s, k, kMissing, 4096);
    }
    return out;
}

void checkReads(const QString& file, const QString& sec, const QString& key) {
    const QString full = ProfileFile::readString(file, sec, key, QString(), 1 << 20);
    FUZZ_CHECK(!hasLineBreak(full));
    FUZZ_CHECK(ProfileFile::readString(file, sec, key, kMissing, 0).isEmpty());
    FUZZ_CHECK(ProfileFile::readString(file, sec, key, kMissing, 1).isEmpty());
    for (int buffer : {2, 3, 8, 255}) {
        // Never more than buffer - 1 bytes, so never more characters; always the start of
        // the whole value.
        const QString cut = ProfileFile::readString(file, sec, key, QString(), buffer);
        FUZZ_CHECK(cut.size() <= buffer - 1);
        FUZZ_CHECK(full.startsWith(cut));
    }
    // The default only counts when there is no number to read.
    const qint32 a = ProfileFile::readInt(file, sec, key, 1);
    const qint32 b = ProfileFile::readInt(file, sec, key, 2);
    if (a != b)
        FUZZ_CHECK(full.isEmpty());
    if (plainNumber(full))
        FUZZ_CHECK(a == full.toInt());
}

void checkIniFile(const QString& file, const QByteArray& original) {
    const QString& sec = kSections[0];
    const QString& key = kKeys[0];
    clsIniFile ini;
    ini.setPathIniFile(file);
    ini.setSection(sec);
    ini.setKey(key);
    FUZZ_CHECK(ini.strValue() == ProfileFile::readString(file, sec, key, QString(), 255));
    FUZZ_CHECK(ini.lngValue() == ProfileFile::readInt(file, sec, key, 0));
    FUZZ_CHECK(ini.GetStrValue(QString(), QString(), QString()) == ini.strValue());
    FUZZ_CHECK(ini.GetIntValue(QString(), QString(), QString(), 0) == ini.lngValue());

    ini.setStrValue(QStringLiteral("12.5"));
    FUZZ_CHECK(ini.strValue() == QStringLiteral("12.5"));
    FUZZ_CHECK(ini.lngValue() == 12);
    const bool unicode16 = original.startsWith("\xFF\xFE") || original.startsWith("\xFE\xFF");
    if (!unicode16)
        FUZZ_CHECK(ini.GetStrValue(QString(), QString(), QString()) == QStringLiteral("12.5"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray original = FuzzSupport::bytes(data, size);
    const QString file = FuzzSupport::writeTemp("fuzz.ini", original);

    for (const QString& s : kSections) {
        for (const QString& k : kKeys)
            checkReads(file, s, k);
    }

    // A file with an odd byte or a lone surrogate in UTF-16 is the only one a write may refuse.
    const bool unicode16 = original.startsWith("\xFF\xFE") || original.startsWith("\xFE\xFF");
    const QString& sec = kSections[0];
    const QString& key = kKeys[0];
    const QString value = QStringLiteral("v42");
    QList<QString> before = snapshot(file);

    const bool wrote = ProfileFile::writeString(file, sec, &key, &value);
    FUZZ_CHECK(wrote || unicode16);
    if (!wrote) {
        FUZZ_CHECK(FuzzSupport::readBack(file) == original);
    } else {
        QList<QString> after = snapshot(file);
        FUZZ_CHECK(after[0] == value);
        after[0] = before[0];
        FUZZ_CHECK(after == before);
        FUZZ_CHECK(ProfileFile::readInt(file, sec, key, 7) == 0);

        // Deleting the key leaves the rest alone.
        before = snapshot(file);
        FUZZ_CHECK(ProfileFile::writeString(file, sec, &key, nullptr));
        after = snapshot(file);
        FUZZ_CHECK(after[0] == kMissing);
        FUZZ_CHECK(ProfileFile::readInt(file, sec, key, 7) == 7);
        after[0] = before[0];
        FUZZ_CHECK(after == before);

        // Deleting the section takes every key of it and nothing of the other section.
        before = snapshot(file);
        FUZZ_CHECK(ProfileFile::writeString(file, sec, nullptr, nullptr));
        after = snapshot(file);
        FUZZ_CHECK(after[0] == kMissing && after[1] == kMissing);
        FUZZ_CHECK(after.mid(2) == before.mid(2));
    }

    checkIniFile(FuzzSupport::writeTemp("fuzz.ini", original), original);
    return 0;
}
