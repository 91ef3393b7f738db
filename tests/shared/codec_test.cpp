#include "CountedText.h"
#include "TextCodec.h"

#include <gtest/gtest.h>

namespace {

TEST(TextCodec, RoundTripsJapaneseAndCountsCp932Bytes) {
    const QString text = QStringLiteral("旅行の動画ｘ1");
    const QByteArray bytes = TextCodec::toCp932(text);
    EXPECT_EQ(bytes.size(), 2 * 6 + 1);
    EXPECT_EQ(TextCodec::fromCp932(bytes), text);
    EXPECT_EQ(TextCodec::cp932Length(QStringLiteral("ab")), 2);
}

TEST(TextCodec, MapsTheCharactersWindowsSpellsOtherwise) {
    struct Case {
        char16_t in;
        const char* bytes;
    } cases[] = {{u'\u301C', "\x81\x60"}, {u'\u2212', "\x81\x7C"}, {u'\u2016', "\x81\x61"}};
    for (const Case& c : cases) {
        bool lossless = false;
        EXPECT_EQ(TextCodec::toCp932(QString(QChar(c.in)), &lossless), QByteArray(c.bytes));
        EXPECT_TRUE(lossless);
    }
}

TEST(TextCodec, CharacterWithoutCp932FormBecomesQuestionMark) {
    bool lossless = true;
    EXPECT_EQ(TextCodec::toCp932(QStringLiteral("a😀b"), &lossless), QByteArray("a?b"));
    EXPECT_FALSE(lossless);
    EXPECT_FALSE(TextCodec::fitsCp932(QStringLiteral("한국")));
    EXPECT_TRUE(TextCodec::fitsCp932(QStringLiteral("日本")));
}

TEST(TextCodec, BadBytesBecomeReplacementAndTheRestIsRead) {
    const QString s = TextCodec::fromCp932(QByteArray("a\x85\x40z", 4));
    ASSERT_FALSE(s.isEmpty());
    EXPECT_EQ(s.front(), QLatin1Char('a'));
    EXPECT_EQ(s.back(), QLatin1Char('z'));
    // A lead byte at the very end is not read past the data.
    EXPECT_EQ(TextCodec::fromCp932(QByteArray("ab\x88", 3)).left(2), QStringLiteral("ab"));
}

TEST(TextCodec, TruncateNeverSplitsADoubleByteCharacter) {
    const QByteArray bytes = TextCodec::toCp932(QStringLiteral("a日本"));
    EXPECT_EQ(TextCodec::truncateCp932(bytes, 4), TextCodec::toCp932(QStringLiteral("a日")));
    EXPECT_EQ(TextCodec::truncateCp932(bytes, 3), TextCodec::toCp932(QStringLiteral("a日")));
    EXPECT_EQ(TextCodec::truncateCp932(bytes, 2), QByteArray("a"));
}

TEST(CountedText, WritesCountThenBytesAndReadsBack) {
    CountedTextWriter w;
    w.writeText(QStringLiteral("日本"));
    w.writeSingle(95.5f);
    w.writeText(QString());
    EXPECT_EQ(w.data(), QByteArray("\x04\x00\x93\xfa\x96\x7b\x00\x00\xbf\x42\x00\x00", 12));

    CountedTextReader r(w.data());
    QString a, b;
    float t = 0;
    ASSERT_TRUE(r.readText(a));
    ASSERT_TRUE(r.readSingle(t));
    ASSERT_TRUE(r.readText(b));
    EXPECT_EQ(a, QStringLiteral("日本"));
    EXPECT_EQ(t, 95.5f);
    EXPECT_TRUE(b.isEmpty());
    EXPECT_TRUE(r.atEnd());
}

TEST(CountedText, CountRunningPastTheEndStopsTheRead) {
    const QByteArray data("\x02\x00ok\xff\x00"
                          "abc",
                          9);
    CountedTextReader r(data);
    QString s;
    ASSERT_TRUE(r.readText(s));
    EXPECT_EQ(s, QStringLiteral("ok"));
    EXPECT_FALSE(r.readText(s));
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.position(), 4);
    float f = 0;
    EXPECT_FALSE(r.readSingle(f)); // every later read fails too
}

} // namespace
