#include "Catalogue.h"
#include "TestSupport.h"
#include "TextCodec.h"

#include <gtest/gtest.h>

namespace {

TEST(Catalogue, ParsesQuotedFieldsAndDamagedLines) {
    struct Case {
        const char* line;
        CatalogueRecord expected;
    } cases[] = {
        {",,", {}},
        {"\"Trip\",\"3\",\"trip\"", {"Trip", "3", "trip"}},
        {"\"a,b\",\"\",\"f\"", {"a,b", "", "f"}},
        {"Trip , 3 , trip", {"Trip", "3", "trip"}},
        {"\"only title\"", {"only title", "", ""}},
        {"\"t\",\"1\",\"f\",\"extra\",\"more\"", {"t", "1", "f"}},
        {"\"open,\"1\",\"f\"", {"open,1,f", "", ""}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Catalogue::parseLine(QString::fromUtf8(c.line)), c.expected);
    }
}

TEST(Catalogue, WritesCp932WithCrLfAndReadsEveryLineEnding) {
    TestSupport::TempFolder tmp;
    const QString path = tmp.file(QStringLiteral("edit.dat"));
    const QList<CatalogueRecord> records{{"旅行", "3", "Trip"}, {"B", "", "b"}};
    ASSERT_TRUE(Catalogue::write(path, records));
    EXPECT_EQ(
        TestSupport::readBytes(path),
        TextCodec::toCp932(QStringLiteral("\"旅行\",\"3\",\"Trip\"\r\n\"B\",\"\",\"b\"\r\n")));
    EXPECT_EQ(Catalogue::read(path), records);

    for (const char* sep : {"\n", "\r", "\r\n\r\n"}) {
        ASSERT_TRUE(TestSupport::writeBytes(path, QByteArray("\"a\",\"1\",\"x\"") + sep +
                                                      "\"b\",\"2\",\"y\""));
        const QList<CatalogueRecord> back = Catalogue::read(path);
        ASSERT_EQ(back.size(), 2) << sep;
        EXPECT_EQ(back[1].folder, QStringLiteral("y"));
    }
}

TEST(Catalogue, SurvivesBadBytesAndVeryLongFiles) {
    TestSupport::TempFolder tmp;
    const QString path = tmp.file(QStringLiteral("edit.dat"));
    ASSERT_TRUE(
        TestSupport::writeBytes(path, QByteArray("\"\xff\xfe\x85\x40\",\"1\",\"ok\"\r\n", 17)));
    const QList<CatalogueRecord> back = Catalogue::read(path);
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].folder, QStringLiteral("ok"));

    QByteArray big;
    for (int i = 0; i < 20000; ++i)
        big += "\"t" + QByteArray::number(i) + "\",\"1\",\"f" + QByteArray::number(i) + "\"\r\n";
    big += QByteArray(100000, 'z');
    ASSERT_TRUE(TestSupport::writeBytes(path, big));
    EXPECT_EQ(Catalogue::read(path).size(), 20001);
    EXPECT_TRUE(Catalogue::read(tmp.file(QStringLiteral("missing"))).isEmpty());
}

TEST(Catalogue, NewCatalogueHoldsTwoCommas) {
    TestSupport::TempFolder tmp;
    const QString path = tmp.file(QStringLiteral("edit.dat"));
    ASSERT_TRUE(Catalogue::createEmpty(path));
    EXPECT_EQ(TestSupport::readBytes(path), QByteArray(",,\r\n"));
    EXPECT_FALSE(Catalogue::storable(QStringLiteral("a\"b")));
    EXPECT_FALSE(Catalogue::storable(QStringLiteral("한")));
    EXPECT_TRUE(Catalogue::storable(QStringLiteral("旅行")));
}

} // namespace
