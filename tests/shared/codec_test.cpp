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

// The bytes Windows writes, and whether the text reads back as typed.
TEST(TextCodec, WritesWhatWindowsWritesAndSaysWhetherItComesBack) {
    struct Case {
        const char16_t* text;
        QByteArray bytes;
        bool comesBack;
    } cases[] = {
        // Best fit where CP932 has no code.
        {u"Café", "Cafe", false},
        {u"©®²¹³", "cR213", false},
        {u"«»", "\x81\xE1\x81\xE2", false},
        {u"µ", "\x83\xCA", false},
        {u"ゔ", "\x83\x94", false},
        {u"ÀÉÎÕÜßàéîõüÿ", "AEIOUsaeiouy", false},
        {u"¡¦ª\u00AD¯·¸º", "!|a-\x81\x50\x81\x45\x81\x43o", false},
        // Codes that read back as a look-alike.
        {u"¢£¬", "\x81\x91\x81\x92\x81\xCA", false},
        {u"¥", "\\", false},
        {u"‖−〜", "\x81\x61\x81\x7C\x81\x60", false},
        // Windows has no code and no best fit for these.
        {u"—‾", "??", false},
        {u"Tom의 휴가 🎉", "Tom? ?? ?", false},
        // Exact codes.
        {u"旅行ｘ1",
         "\x97\xB7\x8D\x73\x82\x98"
         "1",
         true},
        {u"～－∥￠―", "\x81\x60\x81\x7C\x81\x61\x81\x91\x81\x5C", true},
        {u"①ⅰ髙ﾊﾝ", "\x87\x40\xFA\x40\xFB\xFC\xCA\xDD", true},
        {u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3", "\x80\xA0\xFD\xFE\xFF", true},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        bool comesBack = !c.comesBack;
        EXPECT_EQ(TextCodec::toCp932(text, &comesBack), c.bytes) << text.toStdString();
        EXPECT_EQ(comesBack, c.comesBack) << text.toStdString();
        EXPECT_EQ(TextCodec::fitsCp932(text), c.comesBack) << text.toStdString();
        EXPECT_EQ(TextCodec::asStored(text), TextCodec::fromCp932(c.bytes));
        EXPECT_EQ(TextCodec::cp932Length(text), c.bytes.size());
    }
}

TEST(TextCodec, BytesWindowsKeepsSurviveAReadAndAWrite) {
    const QByteArray bytes("a\x80"
                           "b\xA0\xFD\xFE\xFF",
                           7);
    const QString text = TextCodec::fromCp932(bytes);
    EXPECT_EQ(text, QString::fromUtf16(u"a\u0080b\uF8F0\uF8F1\uF8F2\uF8F3"));
    EXPECT_EQ(TextCodec::toCp932(text), bytes);
}

TEST(TextCodec, UnassignedCodesReadAsMiddleDotAndALoneLeadByteAtTheEndIsDropped) {
    struct Case {
        QByteArray bytes;
        const char16_t* text;
    } cases[] = {
        {QByteArray("a\x85\x40z"), u"a・z"}, // a code CP932 does not assign
        {QByteArray("a\x81\x20z"), u"a・z"}, // a second byte no code has
        {QByteArray("\xEB\x40\x88"), u"・"}, // and a lead byte at the end
        {QByteArray("ab\x88"), u"ab"},       {QByteArray("\x88"), u""},
    };
    for (const Case& c : cases) {
        const QString text = TextCodec::fromCp932(c.bytes);
        EXPECT_EQ(text, QString::fromUtf16(c.text)) << c.bytes.toHex().toStdString();
        EXPECT_FALSE(TextCodec::toCp932(text).contains('?'));
    }
    EXPECT_EQ(TextCodec::toCp932(TextCodec::fromCp932("ab\x88")), QByteArray("ab"));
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
