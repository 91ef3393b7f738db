// The profile-file calls on real files: what they read, and the bytes they leave behind.

#include "FileUtil.h"
#include "QtPrinters.h"
#include "TestSupport.h"
#include "TextCodec.h"
#include "clsIniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <vector>

using TestSupport::readBytes;
using TestSupport::TempFolder;
using TestSupport::writeBytes;

namespace {

QByteArray sj(const QString& text) {
    return TextCodec::toCp932(text);
}

std::string shown(const QByteArray& bytes) {
    return bytes.isNull() ? std::string("(no file)")
                          : bytes.toPercentEncoding(" =[];\"'").toStdString();
}

// ---------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------

struct ReadCase {
    const char* name;
    QByteArray file;
    QString section;
    QString key;
    QString def;
    QString text;  // readString
    qint32 number; // readInt with the default 99
};

std::vector<ReadCase> readCases() {
    const QString jp = QStringLiteral(u"日本語の値");
    return {
        {"plain", "[S]\r\nk=v\r\n", "S", "k", "d", "v", 0},
        {"empty value is not the default", "[S]\r\nk=\r\n", "S", "k", "d", "", 99},
        {"missing key", "[S]\r\nk=v\r\n", "S", "other", "d", "d", 99},
        {"missing section", "[S]\r\nk=v\r\n", "T", "k", "d", "d", 99},
        {"line without equals sign", "[S]\r\nk\r\n", "S", "k", "d", "d", 99},
        {"line without equals sign comes first", "[S]\r\nk\r\nk=v\r\n", "S", "k", "d", "d", 99},
        {"^Z after the value at the end of the file", "[Title]\r\nTitle=Trip\x1A", "title", "title",
         "", "Trip", 0},
        {"^Z on a line of its own", "[S]\r\nk=7\r\n\x1A", "S", "k", "", "7", 7},
        {"VT and FF around name and value", "[\fS\v]\r\n\vk\f=\f\x1Av w\v\r\n", "S", "k", "", "v w",
         0},
        {"names asked for are trimmed of ^Z, VT and FF", "[S]\r\nk=v\r\n", "\x1AS\f", "\vk", "",
         "v", 0},
        {"spaces around name, = and value", "[S]\r\n  k  =  v w  \r\n", "S", "k", "", "v w", 0},
        {"tabs around name, = and value", "[S]\r\n\tk\t=\tv\t\r\n", "S", "k", "", "v", 0},
        {"names asked for are trimmed", "[S]\r\nk=v\r\n", " S\t", "\tk ", "", "v", 0},
        {"spaces inside the brackets", "[ S ]\r\nk=v\r\n", "S", "k", "", "v", 0},
        {"ideographic space is kept", sj(QStringLiteral(u"[S]\r\nk=\u3000v\u3000\r\n")), "S", "k",
         "", QStringLiteral(u"\u3000v\u3000"), 0},
        {"ideographic space is part of the name", sj(QStringLiteral(u"[S]\r\n\u3000k=v\r\n")), "S",
         "k", "d", "d", 99},
        {"section case", "[sEcTiOn]\r\nk=v\r\n", "SECTION", "k", "", "v", 0},
        {"key case", "[S]\r\nKeyName=v\r\n", "S", "KEYNAME", "", "v", 0},
        {"full-width letters are not folded", sj(QStringLiteral(u"[Ａ]\r\nk=v\r\n")),
         QStringLiteral(u"ａ"), "k", "d", "d", 99},
        {"second byte that looks like a letter", sj(QStringLiteral(u"[ア]\r\nk=v\r\n")),
         QStringLiteral(u"ヂ"), "k", "d", "d", 99},
        {"Japanese names", sj(QStringLiteral(u"[設定]\r\n題名=") + jp + "\r\n"),
         QStringLiteral(u"設定"), QStringLiteral(u"題名"), "", jp, 0},
        {"second byte that looks like a bracket",
         sj(QStringLiteral(u"[A]\r\nk=1\r\n[ゾ\r\nk2=2\r\n")), "A", "k2", "d", "2", 2},
        {"header with text after it", "[S] ; note\r\nk=v\r\n", "S", "k", "", "v", 0},
        {"double quotes dropped", "[S]\r\nk=\"a b\"\r\n", "S", "k", "", "a b", 0},
        {"single quotes dropped", "[S]\r\nk='a'\r\n", "S", "k", "", "a", 0},
        {"one pair only", "[S]\r\nk=\"a\"b\"\r\n", "S", "k", "", "a\"b", 0},
        {"unmatched quote kept", "[S]\r\nk=\"open\r\n", "S", "k", "", "\"open", 0},
        {"mixed quotes kept", "[S]\r\nk=\"a'\r\n", "S", "k", "", "\"a'", 0},
        {"lone quote kept", "[S]\r\nk=\"\r\n", "S", "k", "", "\"", 0},
        {"empty quotes", "[S]\r\nk=\"\"\r\n", "S", "k", "d", "", 99},
        {"spaces inside quotes kept", "[S]\r\nk=\" a \"\r\n", "S", "k", "", " a ", 0},
        {"default read the same way", "[S]\r\n", "S", "k", "\"quoted\"", "quoted", 99},
        {"semicolon inside a value", "[S]\r\nk=a;b\r\n", "S", "k", "", "a;b", 0},
        {"comment line is no key", "[S]\r\n;k=v\r\n", "S", "k", "d", "d", 99},
        {"first of duplicate keys", "[S]\r\nk=1\r\nk=2\r\n", "S", "k", "", "1", 1},
        {"only the first of duplicate sections", "[S]\r\na=1\r\n[T]\r\n[S]\r\nb=2\r\n", "S", "b",
         "d", "d", 99},
        {"key before any section", "k=v\r\n[S]\r\n", "S", "k", "d", "d", 99},
        {"LF only", "[A]\na=1\n[S]\nk=v\n", "S", "k", "", "v", 0},
        {"CR only", "[A]\ra=1\r[S]\rk=v\r", "S", "k", "", "v", 0},
        {"no final line end", "[S]\r\nk=v", "S", "k", "", "v", 0},
        {"blank lines and stray bytes", "\r\n\r\n\xFF\x80\r\n[S]\r\n\r\n\x81\r\nk=v\r\n", "S", "k",
         "", "v", 0},
        {"UTF-8 byte order mark", "\xEF\xBB\xBF[S]\r\nk=" + jp.toUtf8() + "\r\n", "S", "k", "", jp,
         0},
        {"NUL ends the value", QByteArray("[S]\r\nk=ab\0cd\r\n", 14), "S", "k", "", "ab", 0},
        {"integer: decimal fraction", "[S]\r\nk=12.5\r\n", "S", "k", "", "12.5", 12},
        {"integer: digits then text", "[S]\r\nk= 42abc\r\n", "S", "k", "", "42abc", 42},
        {"integer: negative", "[S]\r\nk=-7\r\n", "S", "k", "", "-7", -7},
        {"integer: plus sign", "[S]\r\nk=+5\r\n", "S", "k", "", "+5", 5},
        {"integer: text", "[S]\r\nk=abc\r\n", "S", "k", "", "abc", 0},
        {"integer: quoted", "[S]\r\nk=\"42\"\r\n", "S", "k", "", "42", 42},
    };
}

TEST(ProfileRead, Cases) {
    TempFolder dir;
    const QString file = dir.file("read.ini");
    for (const ReadCase& c : readCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeBytes(file, c.file));
        EXPECT_EQ(ProfileFile::readString(file, c.section, c.key, c.def), c.text);
        EXPECT_EQ(ProfileFile::readInt(file, c.section, c.key, 99), c.number);
    }
}

TEST(ProfileRead, MissingOrUnreadableFileGivesTheDefault) {
    TempFolder dir;
    for (const QString& file : {dir.file("missing.ini"), dir.path(), QString()}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(ProfileFile::readString(file, "S", "k", "d"), "d");
        EXPECT_EQ(ProfileFile::readInt(file, "S", "k", 5), 5);
    }
}

// A pipe would block the program for ever and a device never ends: neither is opened, nor a
// file beyond the size limit; they read as the default and are not written.
TEST(ProfileRead, PipeDeviceAndHugeFileAreNotRead) {
    TempFolder dir;
    const QString fifo = dir.file("fifo.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.file("zero.ini");
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const QString huge = dir.file("huge.ini");
    ASSERT_TRUE(writeBytes(huge, "[S]\r\nk=v\r\n" + QByteArray(FileUtil::ProfileFileLimit, ';')));
    const QString key = "k";
    const QString value = "w";
    for (const QString& file : {fifo, zero, huge}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(ProfileFile::readString(file, "S", "k", "d"), "d");
        EXPECT_EQ(ProfileFile::readInt(file, "S", "k", 5), 5);
        EXPECT_FALSE(ProfileFile::writeString(file, "S", &key, &value));
    }
    EXPECT_FALSE(QFileInfo(fifo).isFile());
    EXPECT_EQ(QFileInfo(huge).size(), FileUtil::ProfileFileLimit + 10);
}

TEST(ProfileRead, UnicodeFileWithUtf16Mark) {
    TempFolder dir;
    const QString file = dir.file("u16.ini");
    const QString text = QStringLiteral(u"[設定]\r\n題名=旅行\r\n");
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    ASSERT_TRUE(writeBytes(file, bytes));
    EXPECT_EQ(ProfileFile::readString(file, QStringLiteral(u"設定"), QStringLiteral(u"題名"), {}),
              QStringLiteral(u"旅行"));
    const QString value = QStringLiteral(u"値");
    ASSERT_TRUE(ProfileFile::writeString(file, QStringLiteral(u"設定"), &value, &value));
    const QString after = QStringLiteral(u"[設定]\r\n題名=旅行\r\n値=値\r\n");
    QByteArray expected("\xFF\xFE", 2);
    expected.append(reinterpret_cast<const char*>(after.utf16()), after.size() * 2);
    EXPECT_EQ(readBytes(file), expected);
}

// A read into 255 bytes returns at most 254, and never half a double-byte character.
TEST(ProfileRead, LongValuesAreCutAt254Bytes) {
    TempFolder dir;
    const QString file = dir.file("long.ini");
    struct Case {
        const char* name;
        QString stored;
        QString expected;
    };
    const QString kana = QStringLiteral(u"あ");
    const std::vector<Case> cases = {
        {"300 single bytes", QString(300, 'x'), QString(254, 'x')},
        {"254 single bytes", QString(254, 'y'), QString(254, 'y')},
        {"double bytes ending on byte 254", kana.repeated(200), kana.repeated(127)},
        {"double byte across byte 254", "a" + kana.repeated(200), "a" + kana.repeated(126)},
        {"quoted", "\"" + QString(300, 'q') + "\"", QString(254, 'q')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeBytes(file, "[S]\r\nk=" + sj(c.stored) + "\r\n"));
        const QString got = ProfileFile::readString(file, "S", "k", {});
        EXPECT_EQ(got, c.expected);
        EXPECT_LE(TextCodec::cp932Length(got), 254);
        EXPECT_EQ(ProfileFile::readString(file, "S", "missing", c.stored), c.expected)
            << "the default is cut the same way";
    }
    ASSERT_TRUE(writeBytes(file, "[S]\r\nk=abcdef\r\n"));
    EXPECT_EQ(ProfileFile::readString(file, "S", "k", {}, 4), "abc");
}

// ---------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------

struct WriteCase {
    const char* name;
    QByteArray before; // null: no file
    QString section;
    std::optional<QString> key;   // none: delete the section
    std::optional<QString> value; // none: delete the key
    QByteArray after;             // null: still no file
    bool ok = true;
};

std::vector<WriteCase> writeCases() {
    const QByteArray odd = "\xEF\xBB[x\r\n;c=1\r\n  =v  \r\nno equals\r\n\xFF\x81\r\n";
    return {
        {"first write creates the file", {}, "S", "k", "v", "[S]\r\nk=v\r\n"},
        {"first write into an empty file", "", "S", "k", "v", "[S]\r\nk=v\r\n"},
        {"new key after the last key of its section", "[A]\r\na=1\r\nb=2\r\n\r\n[B]\r\nb=2\r\n",
         "A", "c", "3", "[A]\r\na=1\r\nb=2\r\nc=3\r\n\r\n[B]\r\nb=2\r\n"},
        {"new key in a section without keys", "[A]\r\n\r\n[B]\r\n", "A", "k", "v",
         "[A]\r\nk=v\r\n\r\n[B]\r\n"},
        {"new key in the last section", "[A]\r\na=1\r\n", "a", "b", "2", "[A]\r\na=1\r\nb=2\r\n"},
        {"new section at the end, no blank line", "[A]\r\na=1\r\n", "B", "b", "2",
         "[A]\r\na=1\r\n[B]\r\nb=2\r\n"},
        {"new section after trailing blank lines", "[A]\r\na=1\r\n\r\n", "B", "b", "2",
         "[A]\r\na=1\r\n\r\n[B]\r\nb=2\r\n"},
        {"same value changes no byte", "[ A ]\r\n  a =  1  \r\n", "A", "a", "1",
         "[ A ]\r\n  a =  1  \r\n"},
        {"same value, other case of the names", "[Sec]\r\nKey=v\n", "SEC", "KEY", "v",
         "[Sec]\r\nKey=v\n"},
        {"replace keeps place and spelling", "[Sec]\r\n  KeY = old \r\nz=1\r\n", "sec", "key",
         "new", "[Sec]\r\nKeY=new\r\nz=1\r\n"},
        {"replace the first of duplicate keys", "[S]\r\nk=1\r\nk=2\r\n", "S", "k", "3",
         "[S]\r\nk=3\r\nk=2\r\n"},
        {"write into the first of duplicate sections", "[S]\r\na=1\r\n[S]\r\nb=2\r\n", "S", "b",
         "3", "[S]\r\na=1\r\nb=3\r\n[S]\r\nb=2\r\n"},
        {"line without equals sign gets the value", "[Title]\r\nTitle\r\nz=1\r\n", "Title", "title",
         "Trip", "[Title]\r\nTitle=Trip\r\nz=1\r\n"},
        {"line without equals sign gets an empty value", "[S]\r\n  k \n", "S", "k", "",
         "[S]\r\nk=\n"},
        {"line without equals sign before the key", "[S]\r\nk\r\nk=1\r\n", "S", "k", "2",
         "[S]\r\nk=2\r\nk=1\r\n"},
        {"same value before ^Z changes no byte", "[S]\r\nk=v\x1A\x1A", "S", "k", "v",
         "[S]\r\nk=v\x1A\x1A"},
        {"value case matters", "[S]\r\nk=abc\r\n", "S", "k", "ABC", "[S]\r\nk=ABC\r\n"},
        {"quoted value is rewritten", "[S]\r\nk=\"v\"\r\n", "S", "k", "v", "[S]\r\nk=v\r\n"},
        {"names and value trimmed on write", "", " S ", "\tk ", "  v", "[S]\r\nk=v\r\n"},
        {"full-width names are other names", sj(QStringLiteral(u"[Ａ]\r\nk=1\r\n")),
         QStringLiteral(u"ａ"), "k", "2", sj(QStringLiteral(u"[Ａ]\r\nk=1\r\n[ａ]\r\nk=2\r\n"))},
        {"Japanese names and value", "", QStringLiteral(u"設定"), QStringLiteral(u"題名"),
         QStringLiteral(u"表示ソフト"), sj(QStringLiteral(u"[設定]\r\n題名=表示ソフト\r\n"))},
        {"no final line end, new key", "[A]\r\na=1", "A", "b", "2", "[A]\r\na=1\r\nb=2\r\n"},
        {"no final line end, new section", "[A]\r\na=1", "B", "b", "2",
         "[A]\r\na=1\r\n[B]\r\nb=2\r\n"},
        {"no final line end, replace", "[A]\r\na=1", "A", "a", "2", "[A]\r\na=2"},
        {"LF only, replace keeps the line end", "[A]\na=1\nb=2\n", "A", "a", "9",
         "[A]\na=9\nb=2\n"},
        {"LF only, new key", "[A]\na=1\n[B]\n", "A", "c", "3", "[A]\na=1\nc=3\r\n[B]\n"},
        {"CR only, replace", "[A]\ra=1\r", "A", "a", "2", "[A]\ra=2\r"},
        {"CR only, new section", "[A]\ra=1\r", "B", "x", "1", "[A]\ra=1\r[B]\r\nx=1\r\n"},
        {"UTF-8 mark kept, value in UTF-8", "\xEF\xBB\xBF[A]\r\na=1\r\n", "A", "b",
         QStringLiteral(u"日本"),
         "\xEF\xBB\xBF[A]\r\na=1\r\nb=" + QStringLiteral(u"日本").toUtf8() + "\r\n"},
        {"other lines kept byte for byte", "; head\r\n[A]\r\n" + odd + "a=1\r\n" + odd, "A", "a",
         "2", "; head\r\n[A]\r\n" + odd + "a=2\r\n" + odd},
        {"new key after odd lines of the section", "[A]\r\na=1\r\n" + odd + "\r\n[B]\r\n", "A", "n",
         "v", "[A]\r\na=1\r\n" + odd + "n=v\r\n\r\n[B]\r\n"},
        {"delete a key", "[A]\r\na=1\r\nb=2\r\n", "A", "a", std::nullopt, "[A]\r\nb=2\r\n"},
        {"delete the last key keeps the header", "[A]\r\na=1\r\n[B]\r\nb=2\r\n", "A", "a",
         std::nullopt, "[A]\r\n[B]\r\nb=2\r\n"},
        {"delete a key, other case", "[A]\r\nKey=1\r\n", "a", "KEY", std::nullopt, "[A]\r\n"},
        {"delete a key without final line end", "[A]\r\na=1\r\nb=2", "A", "b", std::nullopt,
         "[A]\r\na=1\r\n"},
        {"delete every duplicate of a key", "[A]\r\nk=1\r\nk=2\r\n[A]\r\nk=3\r\nz=0\r\n", "A", "k",
         std::nullopt, "[A]\r\n[A]\r\nz=0\r\n"},
        {"delete a line without equals sign", "[A]\r\na\r\nb=2\r\n", "A", "a", std::nullopt,
         "[A]\r\nb=2\r\n"},
        {"delete a missing key changes nothing", "[A]\r\na=1", "A", "b", std::nullopt,
         "[A]\r\na=1"},
        {"delete a section up to the next header", "[A]\r\na=1\r\n; about B\r\n\r\n[B]\r\nb=2\r\n",
         "A", std::nullopt, std::nullopt, "[B]\r\nb=2\r\n"},
        {"delete the last section", "; top\r\n[A]\r\na=1\r\n[B]\r\nb=2", "b", std::nullopt,
         std::nullopt, "; top\r\n[A]\r\na=1\r\n"},
        {"delete every duplicate of a section", "[A]\r\na=1\r\n[B]\r\n[A]\r\nc=3\r\n", "A",
         std::nullopt, std::nullopt, "[B]\r\n"},
        {"delete a missing section changes nothing", "[A]\r\n", "B", std::nullopt, std::nullopt,
         "[A]\r\n"},
        {"delete in a missing file creates nothing", {}, "A", "a", std::nullopt, {}},
        {"key with an equals sign refused", "[A]\r\n", "A", "a=b", "1", "[A]\r\n", false},
        {"key that would read as a header refused", "[A]\r\n", "A", "[B]", "1", "[A]\r\n", false},
        {"key that would read as a comment refused", "[A]\r\n", "A", ";k", "1", "[A]\r\n", false},
        {"empty key refused", "[A]\r\n", "A", " ", "1", "[A]\r\n", false},
        {"empty section refused", {}, " ", "k", "1", {}, false},
        {"line break in a value refused", "[A]\r\n", "A", "k", "1\r\n[B]", "[A]\r\n", false},
        {"line break in a section refused", {}, "A\nB", "k", "1", {}, false},
    };
}

TEST(ProfileWrite, Cases) {
    TempFolder dir;
    const QString file = dir.file("write.ini");
    for (const WriteCase& c : writeCases()) {
        SCOPED_TRACE(c.name);
        QFile::remove(file);
        if (!c.before.isNull()) {
            ASSERT_TRUE(writeBytes(file, c.before));
        }
        const QString* key = c.key ? &*c.key : nullptr;
        const QString* value = c.value ? &*c.value : nullptr;
        EXPECT_EQ(ProfileFile::writeString(file, c.section, key, value), c.ok);
        const bool exists = QFileInfo::exists(file);
        EXPECT_EQ(exists, !c.after.isNull());
        const QByteArray after = exists ? readBytes(file) : QByteArray();
        EXPECT_EQ(after, c.after);
        // What was written reads back; what was deleted reads as the default.
        if (c.ok && c.key) {
            EXPECT_EQ(ProfileFile::readString(file, c.section, *c.key, "d"),
                      c.value ? c.value->trimmed() : QStringLiteral("d"));
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                  c.after.isNull() ? QStringList() : QStringList{"write.ini"})
            << "no temporary file is left behind";
    }
}

TEST(ProfileWrite, MissingFolderCreatesNothing) {
    TempFolder dir;
    const QString file = dir.file("nowhere/settings.ini");
    const QString key = "k";
    const QString value = "v";
    EXPECT_FALSE(ProfileFile::writeString(file, "S", &key, &value));
    EXPECT_FALSE(QFileInfo::exists(dir.file("nowhere")));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(ProfileWrite, FolderInPlaceOfTheFileIsLeftAlone) {
    TempFolder dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("x.ini"));
    const QString key = "k";
    const QString value = "v";
    EXPECT_FALSE(ProfileFile::writeString(dir.file("x.ini"), "S", &key, &value));
    EXPECT_TRUE(QFileInfo(dir.file("x.ini")).isDir());
}

TEST(ProfileWrite, SameValueLeavesTheFileUntouched) {
    TempFolder dir;
    const QString file = dir.file("same.ini");
    ASSERT_TRUE(writeBytes(file, "[S]\nk = v\n"));
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &before), 0);
    const QString key = "k";
    const QString value = "v";
    ASSERT_TRUE(ProfileFile::writeString(file, "s", &key, &value));
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was not replaced";
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(readBytes(file), "[S]\nk = v\n");
}

// Any bytes at all: the calls never fail on them, and a written key always reads back.
TEST(ProfileWrite, ArbitraryBytes) {
    TempFolder dir;
    const QString file = dir.file("any.ini");
    static const char chars[] = "[]=;\"' \t\r\n\0sSkK\x81\x5D\x83\x41\x61\xFF\xEF\xBB\xBF\xFE";
    const QByteArray alphabet(chars, sizeof chars - 1);
    QRandomGenerator rng(20240601);
    const QString key = "k";
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes;
        const int n = rng.bounded(60);
        for (int i = 0; i < n; ++i)
            bytes.append(alphabet[rng.bounded(alphabet.size())]);
        if (round % 4 == 0)
            bytes.prepend("[S]\r\n");
        SCOPED_TRACE(shown(bytes));
        ASSERT_TRUE(writeBytes(file, bytes));
        ProfileFile::readString(file, "S", "k", "d");
        ProfileFile::readInt(file, "S", "k", 0);
        const QString value = QString::number(round);
        if (ProfileFile::writeString(file, "S", &key, &value)) {
            EXPECT_EQ(ProfileFile::readString(file, "S", "k", "d"), value);
            EXPECT_EQ(ProfileFile::readInt(file, "S", "k", -1), round);
        }
        ASSERT_TRUE(ProfileFile::writeString(file, "S", &key, nullptr) ||
                    bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"));
        EXPECT_EQ(ProfileFile::readString(file, "S", "k", "d"), "d");
        ProfileFile::writeString(file, "S", nullptr, nullptr);
        EXPECT_EQ(ProfileFile::readString(file, "S", "k", "d"), "d");
    }
}

} // namespace
