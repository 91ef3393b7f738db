// The clip's tags read from the file itself, as the Windows player shows them: the same as
// FFmpeg's probe reads from the same files, and nothing worse than empty texts from a damaged
// one.
#include "MediaProbe.h"
#include "MovieInfo.h"
#include "TestMedia.h"
#include "TestSupport.h"
#include "TextCodec.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <ostream>

namespace MovieInfo {
void PrintTo(const Tags& t, std::ostream* os) {
    *os << '{' << t.title.toStdString() << " | " << t.author.toStdString() << " | "
        << t.copyright.toStdString() << " | " << t.description.toStdString() << '}';
}
} // namespace MovieInfo

namespace {

using MovieInfo::Tags;

template <typename T> QByteArray bigEndian(T value) {
    QByteArray bytes(sizeof(T), '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}
QByteArray littleEndian32(quint32 value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A four-character code; "©" stands for QuickTime's 0xA9.
QByteArray code(const char* text) {
    QByteArray c(text);
    c.replace("©", "\xA9");
    return c;
}

// ISO base media boxes.
QByteArray box(const char* type, const QByteArray& content) {
    return bigEndian<quint32>(quint32(8 + content.size())) + code(type) + content;
}
QByteArray wideBox(const char* type, const QByteArray& content) {
    return bigEndian<quint32>(1) + code(type) + bigEndian<quint64>(quint64(16 + content.size())) +
           content;
}
// An item of the list with one text of the given type (1 = UTF-8).
QByteArray item(const char* type, const QByteArray& text, quint32 dataType = 1) {
    return box(type, box("data", bigEndian<quint32>(dataType) + bigEndian<quint32>(0) + text));
}
// A QuickTime text in the language "und".
QByteArray quickTime(const char* type, const QByteArray& text) {
    return box(type, bigEndian<quint16>(quint16(text.size())) + bigEndian<quint16>(0x55C4) + text);
}
// The item list as FFmpeg writes it: a full box, its handler, then the list.
QByteArray meta(const QByteArray& items) {
    const QByteArray handler = box("hdlr", QByteArray(8, '\0') + "mdirappl" + QByteArray(9, '\0'));
    return box("meta", QByteArray(4, '\0') + handler + box("ilst", items));
}
QByteArray fileType() {
    return box("ftyp", "isom" + bigEndian<quint32>(0x200) + "isom");
}
QByteArray movie(const QByteArray& userData) {
    return fileType() + box("moov", box("udta", userData));
}
QByteArray fourTags() {
    return meta(item("©nam", "題名") + item("©ART", "作者") + item("cprt", "(c) 作者") +
                item("©cmt", "説明"));
}
const Tags FourTags{QStringLiteral("題名"), QStringLiteral("作者"), QStringLiteral("(c) 作者"),
                    QStringLiteral("説明")};

// RIFF chunks, a pad byte after odd content.
QByteArray chunk(const char* id, const QByteArray& content) {
    return QByteArray(id) + littleEndian32(quint32(content.size())) + content +
           (content.size() % 2 ? QByteArray(1, '\0') : QByteArray());
}
QByteArray avi(const QByteArray& chunks) {
    const QByteArray content = "AVI " + chunks;
    return "RIFF" + littleEndian32(quint32(content.size())) + content;
}
QByteArray info(const QByteArray& chunks) {
    return chunk("LIST", "INFO" + chunks);
}

Tags fromBytes(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    return MovieInfo::readTags(buffer);
}

Tags probed(const QString& path) {
    const MediaInfo info = MediaProbe::probe(path);
    return {info.title, info.author, info.copyright, info.description};
}

QByteArray clipBytes(const QString& clip) {
    QFile file(TestMedia::path(clip));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(MovieTags, OfTheTestClipsAsFfmpegReadsThem) {
    const Tags mp4{TestMedia::Mp4Title, TestMedia::Mp4Author, TestMedia::Mp4Copyright,
                   TestMedia::Mp4Comment};
    const Tags avi{TestMedia::AviTitle, TestMedia::AviAuthor, TestMedia::AviCopyright,
                   TestMedia::AviComment};
    const struct {
        QString clip;
        Tags tags;
    } cases[] = {
        {TestMedia::Mp4_4x3, mp4},  {TestMedia::AviMpeg4, avi},   {TestMedia::Mp4_16x9, {}},
        {TestMedia::AviMjpeg, {}},  {TestMedia::Japanese, {}},    {TestMedia::AudioOnly, {}},
        {TestMedia::TextFile, {}},  {TestMedia::TextAsMovie, {}}, {TestMedia::EmptyFile, {}},
        {TestMedia::StillJpeg, {}}, {TestMedia::Folder, {}},      {TestMedia::Missing, {}},
    };
    for (const auto& c : cases) {
        const QString path = TestMedia::path(c.clip);
        EXPECT_EQ(MovieInfo::readTags(path), c.tags) << c.clip.toStdString();
        EXPECT_EQ(MovieInfo::readTags(path), probed(path)) << c.clip.toStdString();
    }
}

// Files FFmpeg reads as well: where a file says more than once, both players show the same.
TEST(MovieTags, TheWaysAFileHoldsItsTagsAsFfmpegReadsThem) {
    const struct {
        const char* what;
        QByteArray bytes;
        Tags tags;
    } cases[] = {
        {"items of the list", movie(fourTags()), FourTags},
        {"QuickTime texts",
         movie(quickTime("©nam", "QT title") + quickTime("©aut", "QT author") +
               quickTime("©cpy", "QT copyright") + quickTime("©cmt", "QT comment")),
         {"QT title", "QT author", "QT copyright", "QT comment"}},
        {"QuickTime texts first, the list after them",
         movie(quickTime("©nam", "QT") + quickTime("©ART", "QT") + fourTags()), FourTags},
        {"the list first, QuickTime texts after it",
         movie(fourTags() + quickTime("©nam", "QT") + quickTime("cprt", "QT")),
         {"QT", "作者", "QT", "説明"}},
        {"a description item and a comment",
         movie(meta(item("desc", "description") + item("©cmt", "comment"))),
         {{}, {}, {}, "comment"}},
        {"a description item only",
         movie(meta(item("desc", "description"))),
         {{}, {}, {}, "description"}},
        {"an item twice",
         movie(meta(item("©nam", "first") + item("©nam", "second"))),
         {"second", {}, {}, {}}},
        {"an item with two texts",
         movie(meta(
             box("©nam", box("data", bigEndian<quint32>(1) + bigEndian<quint32>(0) + "one") +
                             box("data", bigEndian<quint32>(1) + bigEndian<quint32>(0) + "two")))),
         {"one", {}, {}, {}}},
        {"a text with a NUL inside",
         movie(meta(item("©nam", QByteArray("before\0after", 12)))),
         {"before", {}, {}, {}}},
        {"the movie box after the media data, with a 64-bit size",
         fileType() + box("mdat", QByteArray(100, 'x')) + wideBox("moov", box("udta", fourTags())),
         FourTags},
        {"the movie box reaching to the end (size 0)",
         fileType() + bigEndian<quint32>(0) + "moov" + box("udta", fourTags()), FourTags},
        {"a movie box without user data",
         fileType() + box("moov", box("mvhd", QByteArray(100, 0))),
         {}},
    };
    TestSupport::TempFolder folder;
    int n = 0;
    for (const auto& c : cases) {
        const QString path = folder.file(QStringLiteral("case%1.mp4").arg(++n));
        ASSERT_TRUE(TestSupport::writeBytes(path, c.bytes));
        EXPECT_EQ(MovieInfo::readTags(path), c.tags) << c.what;
        EXPECT_EQ(MovieInfo::readTags(path), probed(path)) << c.what;
    }
}

TEST(MovieTags, DamagedOrOddFilesGiveWhatLiesWholeBeforeTheDamage) {
    const QByteArray mp4 = clipBytes(TestMedia::Mp4_4x3);
    const QByteArray aviClip = clipBytes(TestMedia::AviMpeg4);
    ASSERT_GT(mp4.size(), 10000);
    ASSERT_GT(aviClip.size(), 10000);
    const Tags aviTags{TestMedia::AviTitle, TestMedia::AviAuthor, TestMedia::AviCopyright,
                       TestMedia::AviComment};
    const Tags titleOnly{QStringLiteral("題名"), {}, {}, {}};
    const QByteArray titleThenAuthor = item("©nam", "題名") + item("©ART", "作者");
    QByteArray sizePastTheEnd = movie(fourTags());
    qToBigEndian<quint32>(quint32(sizePastTheEnd.size()),
                          sizePastTheEnd.data() + 20); // the movie box
    const QByteArray emptyBoxes = box("free", {});
    const QByteArray longText(5000, 'x');
    QByteArray wideText; // 1366 three-byte characters: the limit falls inside the last one
    for (int i = 0; i < 1366; ++i)
        wideText += "あ";

    const struct {
        const char* what;
        QByteArray bytes;
        Tags tags;
    } cases[] = {
        {"the clip cut before its movie box", mp4.left(mp4.size() / 2), {}},
        {"the clip cut one byte short", mp4.chopped(1), {}},
        {"the media data cut short after the movie box",
         movie(fourTags()) + box("mdat", QByteArray(1000, 'x')).chopped(500), FourTags},
        {"a movie box past the end of the file", sizePastTheEnd, {}},
        {"an item past the end of its list",
         movie(box("meta",
                   QByteArray(4, '\0') +
                       box("ilst", item("©nam", "題名") + bigEndian<quint32>(4096) + "©ART"))),
         titleOnly},
        {"an item of size 0 reaches to the end of its list",
         movie(meta(item("©nam", "題名") + bigEndian<quint32>(0) +
                    "\xA9"
                    "ART" +
                    item("©cmt", "説明"))),
         titleOnly},
        {"a 64-bit size smaller than its header",
         fileType() + bigEndian<quint32>(1) + "moov" + bigEndian<quint64>(8) + fourTags(),
         {}},
        {"a 64-bit size past the end",
         fileType() + bigEndian<quint32>(1) + "moov" + bigEndian<quint64>(~quint64(0)) +
             box("udta", fourTags()),
         {}},
        {"a huge size before the movie box",
         fileType() + bigEndian<quint32>(0xFFFFFFFF) + "mdat" +
             box("moov", box("udta", fourTags())),
         {}},
        {"a size of 1 to 7", fileType() + bigEndian<quint32>(7) + "moov" + fourTags(), {}},
        {"boxes of size 8 with no content before the list",
         movie(emptyBoxes.repeated(50) + meta(emptyBoxes.repeated(50) + titleThenAuthor)),
         {"題名", "作者", {}, {}}},
        {"a hundred thousand empty boxes before the movie box",
         fileType() + emptyBoxes.repeated(100000) + box("moov", box("udta", fourTags())),
         {}},
        {"a meta box too small for its version", movie(box("meta", QByteArray(2, '\0'))), {}},
        {"a data box too small for its type",
         movie(meta(box("©nam", box("data", QByteArray(3, '\0'))))),
         {}},
        {"a UTF-16 item and bytes that are no UTF-8",
         movie(meta(item("©nam",
                         QByteArray("\xFF\xFE"
                                    "A\0",
                                    4),
                         2) +
                    item("©ART", "\x82\xA0"))),
         {}},
        {"a text longer than the limit",
         movie(meta(item("©nam", longText))),
         {QString(MovieInfo::TagTextLimit, QLatin1Char('x')), {}, {}, {}}},
        {"the limit inside a character",
         movie(meta(item("©nam", wideText))),
         {QString::fromUtf8(wideText.left(1365 * 3)), {}, {}, {}}},
        {"a QuickTime text longer than its box",
         movie(box("©nam", bigEndian<quint16>(500) + bigEndian<quint16>(0x55C4) + "short")),
         {"short", {}, {}, {}}},

        {"the AVI clip cut short after its headers", aviClip.left(aviClip.size() / 2), aviTags},
        {"INFO texts of odd sizes, one without its NUL",
         avi(chunk("LIST", "hdrl") +
             info(chunk("INAM", QByteArray("Od", 3)) + chunk("IART", "Author") +
                  chunk("ICOP", QByteArray("C", 2)) + chunk("ICMT", "Comment"))),
         {"Od", "Author", "C", "Comment"}},
        {"INFO texts in CP932",
         avi(info(chunk("INAM", TextCodec::toCp932(QStringLiteral("日本語の題名")) + '\0'))),
         {"日本語の題名", {}, {}, {}}},
        {"an INFO text past the end of its list",
         avi(info(chunk("INAM", "Title")) + chunk("LIST", "INFOIART" + littleEndian32(50) + "ab") +
             chunk("IART", "outside the list")),
         {"Title", {}, {}, {}}},
        {"an odd size without its pad byte",
         avi(info(QByteArray("INAM") + littleEndian32(3) + "Odd" + chunk("IART", "Author"))),
         {"Odd", {}, {}, {}}},
        {"a LIST too small for its type",
         avi(chunk("LIST", "IN") + info(chunk("INAM", "T"))),
         {"T", {}, {}, {}}},
        {"the RIFF header alone", avi({}), {}},
        {"a RIFF size of zero", QByteArray("RIFF\0\0\0\0AVI ", 12) + info(chunk("INAM", "T")), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fromBytes(c.bytes), c.tags) << c.what;
}

// The file's own reader follows the same path as over a buffer; the Windows player hands it
// the file name.
TEST(MovieTags, AFileOnDiskAndNoRegularFile) {
    TestSupport::TempFolder folder;
    const QString path = folder.file(QStringLiteral("tags.m4v"));
    ASSERT_TRUE(TestSupport::writeBytes(path, movie(fourTags())));
    EXPECT_EQ(MovieInfo::readTags(path), FourTags);
    EXPECT_EQ(MovieInfo::readTags(folder.path()), Tags{});
    EXPECT_EQ(MovieInfo::readTags(QString()), Tags{});
    QBuffer closed;
    closed.setData(movie(fourTags()));
    EXPECT_EQ(MovieInfo::readTags(closed), Tags{});
}

} // namespace
