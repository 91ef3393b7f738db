// The part file and the information text as the chapter tab saves them, byte for byte.
#include "ChapterFixture.h"
#include "InfoText.h"
#include "PartFile.h"
#include "TextCodec.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

struct PartCase {
    const char* name;
    const char* title;
    const char* time;
    const char* picture;
    QByteArray firstRecord; // bytes of record 1
    float storedTime;
    qsizetype fileSize;
};

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

class PartFileCases : public testing::TestWithParam<PartCase> {};

TEST_P(PartFileCases, SavedBytes) {
    const PartCase& c = GetParam();
    ChapterProject p;
    // A longer file left from before: the new one holds the five records and nothing more.
    ASSERT_TRUE(
        TestSupport::writeBytes(p.data() + QStringLiteral("data1.dat"), QByteArray(300, 'Z')));
    ChapterEditor editor;
    p.attach(editor);
    editor.setMovies({{QStringLiteral("Movie"), QStringLiteral("3"), {}, {}}});
    editor.chooseMovie(1);
    for (int k = 1; k <= 5; ++k) {
        editor.setTitle(k, {});
        editor.setTime(k, {});
        editor.setPicture(k, {});
    }
    editor.setTitle(1, QString::fromUtf8(c.title));
    editor.setTime(1, QString::fromUtf8(c.time));
    editor.setPicture(1, QString::fromUtf8(c.picture));
    TestSupport::ScriptedMessages messages;
    ASSERT_TRUE(editor.save());

    const QByteArray file = TestSupport::readBytes(p.data() + QStringLiteral("data1.dat"));
    EXPECT_EQ(file.size(), c.fileSize);
    EXPECT_EQ(file.left(c.firstRecord.size()).toHex(' '), c.firstRecord.toHex(' '));
    // Records 2..5 are empty: 8 zero bytes each.
    EXPECT_EQ(file.right(32), QByteArray(32, '\0'));
    const QList<PartRecord> back = PartFile::readFile(p.data() + QStringLiteral("data1.dat"));
    ASSERT_EQ(back.size(), 5);
    EXPECT_EQ(back[0].time, c.storedTime);
    EXPECT_EQ(back[0].title, QString::fromUtf8(c.title));
}

INSTANTIATE_TEST_SUITE_P(
    Chapter, PartFileCases,
    testing::Values(
        PartCase{"AllEmpty", "", "", "", QByteArray(8, '\0'), 0.0f, 40},
        PartCase{"TitleAndTime", "OP", "12.5", "",
                 bytes({0x02, 0x00, 0x4F, 0x50, 0x00, 0x00, 0x48, 0x41, 0x00, 0x00}), 12.5f, 42},
        PartCase{"JapaneseTitleInCp932Bytes", "本編", "0", "",
                 bytes({0x04, 0x00, 0x96, 0x7B, 0x95, 0xD2}), 0.0f, 44},
        PartCase{"LeadingNumber", "", "90s", "", bytes({0, 0, 0x00, 0x00, 0xB4, 0x42}), 90.0f, 40},
        PartCase{"NotANumber", "", "abc", "", QByteArray(8, '\0'), 0.0f, 40},
        PartCase{"PictureName", "", "", "a.jpg", QByteArray("\0\0\0\0\0\0\x05\0a.jpg", 13), 0.0f,
                 45}),
    [](const testing::TestParamInfo<PartCase>& info) { return std::string(info.param.name); });

TEST(PartFile, ReadsFiveRecordsAndIgnoresWhatFollows) {
    QList<PartRecord> parts;
    for (int k = 1; k <= 5; ++k)
        parts.append(
            {QStringLiteral("P%1").arg(k), float(k * 10), QStringLiteral("p%1.jpg").arg(k)});
    const QByteArray five = PartFile::encode(parts);
    EXPECT_EQ(PartFile::decode(five + QByteArray("\x03\x00xyz\0\0\0\0\0\0", 11)), parts);
    EXPECT_EQ(PartFile::encode(parts + QList<PartRecord>{{QStringLiteral("sixth"), 1, {}}}), five);
}

TEST(InfoText, RoundTripAndClearingRemovesTheFile) {
    ChapterProject p;
    const QString file = p.data() + QStringLiteral("data2.txt");
    const QString text = QStringLiteral("一行目\n二行目");
    ASSERT_TRUE(InfoText::write(file, text));
    EXPECT_EQ(TestSupport::readBytes(file),
              TextCodec::toCp932(QStringLiteral("一行目\r\n二行目\r\n")));
    EXPECT_EQ(InfoText::read(file), text);

    // Through the tab's save: clearing the field removes the file.
    ChapterEditor editor;
    p.attach(editor);
    editor.setMovies({{}, {}});
    editor.chooseMovie(2);
    EXPECT_EQ(editor.infoText(), text);
    editor.setInfoText({});
    TestSupport::ScriptedMessages messages;
    ASSERT_TRUE(editor.save());
    EXPECT_FALSE(QFile::exists(file));
    editor.chooseMovie(2);
    EXPECT_EQ(editor.infoText(), QString());
}

} // namespace
