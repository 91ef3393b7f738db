#include "SkinFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

using TestSupport::TempFolder;

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

TEST(SkinTable, RecordsAreWrittenBackToBackInCp932LittleEndian) {
    const QList<SkinRecord> records = {
        {QStringLiteral("背景"), 0, 0, 512, 384, QStringLiteral("Back"), QStringLiteral("Page")},
        {QStringLiteral("A"), -64, -48, 0x1234, 1, QStringLiteral("Film"), QStringLiteral("GRA")},
    };
    const QByteArray expected =
        bytes({4, 0, 0x94, 0x77, 0x8C, 0x69, 0, 0, 0, 0, 0x00, 0x02, 0x80, 0x01}) + bytes({4, 0}) +
        "Back" + bytes({4, 0}) + "Page" + bytes({1, 0}) + "A" +
        bytes({0xC0, 0xFF, 0xD0, 0xFF, 0x34, 0x12, 1, 0}) + bytes({4, 0}) + "Film" + bytes({3, 0}) +
        "GRA";
    EXPECT_EQ(SkinFile::encodeTable(records), expected);
    EXPECT_EQ(SkinFile::decodeTable(expected), records);

    TempFolder tmp;
    const QString file = tmp.file(QStringLiteral("Skin.dat"));
    ASSERT_TRUE(SkinFile::writeTable(file, records).ok);
    EXPECT_EQ(TestSupport::readBytes(file), expected);
    EXPECT_EQ(SkinFile::readTable(file), records);
}

TEST(SkinTable, ARecordCutShortEndsTheTable) {
    const QList<SkinRecord> records = {
        {QStringLiteral("one"), 1, 2, 3, 4, QStringLiteral("a"), QStringLiteral("GRA")},
        {QStringLiteral("two"), 5, 6, 7, 8, QStringLiteral("b"), QStringLiteral("SPR")},
    };
    const QByteArray data = SkinFile::encodeTable(records);
    for (qsizetype cut = 1; cut < data.size() - SkinFile::encodeTable({records[0]}).size(); ++cut)
        EXPECT_EQ(SkinFile::decodeTable(data.left(data.size() - cut)), QList{records[0]});
    EXPECT_TRUE(SkinFile::decodeTable({}).isEmpty());
    EXPECT_TRUE(SkinFile::readTable(QStringLiteral("/nonexistent/Skin.dat")).isEmpty());
}

TEST(SkinSaves, NamesAreLinesEndedByCrLfInSavingOrder) {
    struct Case {
        QStringList names;
        QByteArray file;
    };
    const Case cases[] = {
        {{}, ""},
        {{QStringLiteral("A")}, "A\r\n"},
        {{QStringLiteral("A"), QStringLiteral("B")}, "A\r\nB\r\n"},
        {{QStringLiteral("標準")}, bytes({0x95, 0x57, 0x8F, 0x80, '\r', '\n'})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SkinFile::encodeSaves(c.names), c.file);
        EXPECT_EQ(SkinFile::decodeSaves(c.file), c.names);
    }
    // Files from elsewhere: bare LF, no final line end, empty lines.
    EXPECT_EQ(SkinFile::decodeSaves("A\nB"), (QStringList{"A", "B"}));
    EXPECT_EQ(SkinFile::decodeSaves("A\r\n\r\nB\r\n"), (QStringList{"A", "B"}));
}

TEST(SkinSaves, ANameAlreadySavedIsNotAddedTwice) {
    QStringList names;
    EXPECT_TRUE(SkinFile::addSave(names, QStringLiteral("A")));
    EXPECT_TRUE(SkinFile::addSave(names, QStringLiteral("B")));
    EXPECT_FALSE(SkinFile::addSave(names, QStringLiteral("A")));
    EXPECT_EQ(names, (QStringList{"A", "B"}));

    TempFolder tmp;
    const QString file = tmp.file(QStringLiteral("Save.dat"));
    ASSERT_TRUE(SkinFile::writeSaves(file, names).ok);
    EXPECT_EQ(TestSupport::readBytes(file), "A\r\nB\r\n");
    EXPECT_EQ(SkinFile::readSaves(file), names);
    EXPECT_FALSE(SkinFile::writeSaves(tmp.file(QStringLiteral("missing/Save.dat")), names).ok);
}

} // namespace
