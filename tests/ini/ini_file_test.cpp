// clsIniFile: the remembered file, section and key, the cached values and the argument rule.

#include "QtPrinters.h"
#include "TestSupport.h"
#include "TextCodec.h"
#include "clsIniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using TestSupport::readBytes;
using TestSupport::TempFolder;
using TestSupport::writeBytes;

namespace {

// The program's own settings file, removed before and after the test that writes it.
class OwnIniFile {
public:
    OwnIniFile() : m_path(clsIniFile::defaultPath()) { QFile::remove(m_path); }
    ~OwnIniFile() { QFile::remove(m_path); }
    OwnIniFile(const OwnIniFile&) = delete;
    OwnIniFile& operator=(const OwnIniFile&) = delete;
    QString path() const { return m_path; }

private:
    QString m_path;
};

void pointAt(clsIniFile& ini, const QString& file, const QString& section, const QString& key) {
    ini.setPathIniFile(file);
    ini.setSection(section);
    ini.setKey(key);
}

TEST(IniFile, DefaultFileIsBesideTheProgram) {
    const QFileInfo program(QCoreApplication::applicationFilePath());
    EXPECT_EQ(clsIniFile::defaultPath(), program.absolutePath() + "/ini_tests.ini");

    clsIniFile fresh;
    EXPECT_EQ(fresh.PathIniFile(), clsIniFile::defaultPath());
    EXPECT_EQ(fresh.Section(), "");
    EXPECT_EQ(fresh.Key(), "");
    EXPECT_EQ(fresh.strValue(), "");
    EXPECT_EQ(fresh.lngValue(), 0);
}

TEST(IniFile, SectionAndKeyAloneWorkOnTheProgramsOwnFile) {
    OwnIniFile own;
    {
        clsIniFile ini;
        ini.setSection("Player");
        ini.setKey("Volume");
        ini.setLngValue(80);
    }
    EXPECT_EQ(readBytes(own.path()), "[Player]\r\nVolume=80\r\n");
    clsIniFile again;
    again.setSection("Player");
    again.setKey("Volume");
    EXPECT_EQ(again.strValue(), "80");
    EXPECT_EQ(again.lngValue(), 80);
}

TEST(IniFile, TypicalUseWritesAndReadsKeys) {
    TempFolder dir;
    const QString file = dir.file("Movie.ini");
    clsIniFile ini;
    ini.setPathIniFile(file);
    ini.setSection("Title");
    EXPECT_TRUE(ini.SetValue(QStringLiteral(u"旅行"), "", "", "Title"));
    EXPECT_TRUE(ini.SetValue(3, "", "", "FileNum"));
    EXPECT_TRUE(ini.SetValue("Trip", "", "", "DefDir"));
    EXPECT_EQ(readBytes(file), TextCodec::toCp932(QStringLiteral(
                                   u"[Title]\r\nTitle=旅行\r\nFileNum=3\r\nDefDir=Trip\r\n")));
    EXPECT_EQ(ini.GetStrValue("", "", "title"), QStringLiteral(u"旅行"));
    EXPECT_EQ(ini.GetIntValue("", "", "FILENUM", 1), 3);
    EXPECT_EQ(ini.GetIntValue("", "", "Missing", 1), 1);
    EXPECT_EQ(ini.GetStrValue("", "Other", "Title", "none"), "none");
}

TEST(IniFile, SetValueWritesShortestNumbersAndCachesThem) {
    TempFolder dir;
    const QString file = dir.file("values.ini");
    struct Case {
        const char* name;
        QVariant value;
        QByteArray written;
        QString text;
        qint32 number;
    };
    const std::vector<Case> cases = {
        {"integer 1", 1, "1", "1", 1},
        {"negative integer", -42, "-42", "-42", -42},
        {"64-bit integer", qint64(5000000000), "5000000000", "5000000000", 0},
        {"double", 95.5, "95.5", "95.5", 96},
        {"whole double", 2.0, "2", "2", 2},
        {"float", QVariant(0.1f), "0.1", "0.1", 0},
        {"negative zero", -0.0, "0", "0", 0},
        {"text 12.5 rounds to even", "12.5", "12.5", "12.5", 12},
        {"text 13.5 rounds to even", "13.5", "13.5", "13.5", 14},
        {"text -2.5 rounds to even", "-2.5", "-2.5", "-2.5", -2},
        {"text 2.6", "2.6", "2.6", "2.6", 3},
        {"text with exponent", "1e3", "1e3", "1e3", 1000},
        {"text that is no number", "abc", "abc", "abc", 0},
        {"digits then text", "12abc", "12abc", "12abc", 0},
        {"number too big for 32 bits", "99999999999", "99999999999", "99999999999", 0},
        {"full-width digits are text", QStringLiteral(u"１２"),
         TextCodec::toCp932(QStringLiteral(u"１２")), QStringLiteral(u"１２"), 0},
        {"empty value", QVariant(), "", "", 0},
        {"truth", true, "1", "1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file);
        clsIniFile ini;
        ini.setPathIniFile(file);
        EXPECT_TRUE(ini.SetValue(c.value, "", "S", "k"));
        EXPECT_EQ(readBytes(file), "[S]\r\nk=" + c.written + "\r\n");
        EXPECT_EQ(ini.strValue(), c.text);
        EXPECT_EQ(ini.lngValue(), c.number);
    }
}

TEST(IniFile, ValueThatCannotBeWrittenIsRefused) {
    TempFolder dir;
    const QString file = dir.file("refused.ini");
    ASSERT_TRUE(writeBytes(file, "[S]\r\nk=old\r\n"));
    clsIniFile ini;
    pointAt(ini, file, "S", "k");
    for (const QVariant& value : {QVariant("two\r\nlines"), QVariant(qInf()), QVariant(qQNaN())}) {
        SCOPED_TRACE(value.toString().toStdString());
        EXPECT_FALSE(ini.SetValue(value));
        EXPECT_EQ(readBytes(file), "[S]\r\nk=old\r\n");
        EXPECT_EQ(ini.strValue(), "old");
    }
}

TEST(IniFile, PropertyWritesGoToTheCurrentKey) {
    TempFolder dir;
    const QString file = dir.file("props.ini");
    clsIniFile ini;
    pointAt(ini, file, "S", "a");
    ini.setStrValue("13.5");
    EXPECT_EQ(ini.lngValue(), 14);
    ini.setKey("b");
    EXPECT_EQ(ini.strValue(), "");
    ini.setLngValue(7);
    EXPECT_EQ(ini.strValue(), "7");
    ini.setKey("c");
    ini.setValue(2.5);
    EXPECT_EQ(ini.strValue(), "2.5");
    EXPECT_EQ(ini.lngValue(), 2);
    ini.setValue(QStringLiteral("x"));
    EXPECT_EQ(ini.strValue(), "x");
    EXPECT_EQ(ini.lngValue(), 0);
    EXPECT_EQ(readBytes(file), "[S]\r\na=13.5\r\nb=7\r\nc=x\r\n");
}

// Setting the file, section or key reads the current key again (integer read for lngValue).
TEST(IniFile, RefreshAfterEachSetting) {
    TempFolder dir;
    const QString file = dir.file("refresh.ini");
    ASSERT_TRUE(writeBytes(file, "[S]\r\nk=12.5\r\nj=word\r\n[T]\r\nk= 42abc\r\n"));
    clsIniFile ini;
    ini.setPathIniFile(file);
    EXPECT_EQ(ini.strValue(), "");
    ini.setSection("S");
    EXPECT_EQ(ini.strValue(), "");
    ini.setKey("k");
    EXPECT_EQ(ini.strValue(), "12.5");
    EXPECT_EQ(ini.lngValue(), 12);
    ini.setSection("T");
    EXPECT_EQ(ini.strValue(), "42abc");
    EXPECT_EQ(ini.lngValue(), 42);
    ini.setKey("j");
    EXPECT_EQ(ini.strValue(), "");
    EXPECT_EQ(ini.lngValue(), 0);
    ini.setSection("S");
    EXPECT_EQ(ini.strValue(), "word");
    EXPECT_EQ(ini.lngValue(), 0);

    ini.setPathIniFile(dir.file("missing.ini"));
    EXPECT_EQ(ini.strValue(), "");
    EXPECT_EQ(ini.lngValue(), 0);
    EXPECT_FALSE(QFileInfo::exists(dir.file("missing.ini")));
}

TEST(IniFile, ReadsDoNotChangeTheCache) {
    TempFolder dir;
    const QString file = dir.file("cache.ini");
    ASSERT_TRUE(writeBytes(file, "[S]\r\nk=5\r\nother=9\r\n"));
    clsIniFile ini;
    pointAt(ini, file, "S", "k");
    EXPECT_EQ(ini.GetStrValue("", "", "other"), "9");
    EXPECT_EQ(ini.GetIntValue("", "", "other", 0), 9);
    EXPECT_EQ(ini.strValue(), "5");
    EXPECT_EQ(ini.lngValue(), 5);
}

TEST(IniFile, DeleteKeyThenTheDefault) {
    TempFolder dir;
    const QString file = dir.file("delete.ini");
    ASSERT_TRUE(writeBytes(file, "[S]\r\nk=5\r\nj=6\r\n[T]\r\nk=7\r\n"));
    clsIniFile ini;
    pointAt(ini, file, "S", "k");
    ASSERT_EQ(ini.lngValue(), 5);
    EXPECT_TRUE(ini.DeleteKey("", "", ""));
    EXPECT_EQ(ini.strValue(), "");
    EXPECT_EQ(ini.lngValue(), 0);
    EXPECT_EQ(ini.GetStrValue("", "", "", "x"), "x");
    EXPECT_EQ(readBytes(file), "[S]\r\nj=6\r\n[T]\r\nk=7\r\n");

    ini.setKey("j");
    EXPECT_TRUE(ini.DeleteSection("", ""));
    EXPECT_EQ(ini.strValue(), "");
    EXPECT_EQ(ini.GetStrValue("", "", "j", "x"), "x");
    EXPECT_EQ(readBytes(file), "[T]\r\nk=7\r\n");
    EXPECT_EQ(ini.GetIntValue("", "T", "k", 0), 7);
}

// Empty arguments are replaced by the remembered file, section and key, in the caller's
// variables too; given arguments are left as they are.
TEST(IniFile, ArgumentsComeBackFilledIn) {
    TempFolder dir;
    const QString file = dir.file("inout.ini");
    clsIniFile ini;
    pointAt(ini, file, "S", "k");
    struct Call {
        const char* name;
        std::function<void(QString&, QString&, QString&)> run;
        bool usesKey;
    };
    const std::vector<Call> calls = {
        {"SetValue", [&](QString& f, QString& s, QString& k) { ini.SetValue(1, f, s, k); }, true},
        {"GetStrValue", [&](QString& f, QString& s, QString& k) { ini.GetStrValue(f, s, k, "d"); },
         true},
        {"GetIntValue", [&](QString& f, QString& s, QString& k) { ini.GetIntValue(f, s, k, 0); },
         true},
        {"DeleteKey", [&](QString& f, QString& s, QString& k) { ini.DeleteKey(f, s, k); }, true},
        {"DeleteSection", [&](QString& f, QString& s, QString&) { ini.DeleteSection(f, s); },
         false},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.name);
        QString f, s, k;
        c.run(f, s, k);
        EXPECT_EQ(f, file);
        EXPECT_EQ(s, "S");
        EXPECT_EQ(k, c.usesKey ? "k" : "");

        QString f2 = dir.file("given.ini"), s2 = "G", k2 = "g";
        c.run(f2, s2, k2);
        EXPECT_EQ(f2, dir.file("given.ini"));
        EXPECT_EQ(s2, "G");
        EXPECT_EQ(k2, "g");
    }
    QString f, s, k = "other";
    ini.SetValue("v", f, s, k);
    EXPECT_EQ(k, "other");
    EXPECT_EQ(ini.GetStrValue(file, "S", "other"), "v");
}

TEST(IniFile, WriteIntoMissingFolderCreatesNothingAndReportsSuccess) {
    TempFolder dir;
    const QString file = dir.file("nowhere/deeper/x.ini");
    clsIniFile ini;
    EXPECT_TRUE(ini.SetValue("v", file, "S", "k"));
    EXPECT_EQ(ini.strValue(), "v");
    EXPECT_TRUE(ini.DeleteKey(file, "S", "k"));
    EXPECT_TRUE(ini.DeleteSection(file, "S"));
    EXPECT_FALSE(QFileInfo::exists(dir.file("nowhere")));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_EQ(ini.GetStrValue(file, "S", "k", "d"), "d");
}

TEST(IniFile, Reads254BytesAtMost) {
    TempFolder dir;
    const QString file = dir.file("long.ini");
    const QString kana = QStringLiteral(u"漢");
    ASSERT_TRUE(writeBytes(file, "[S]\r\nlong=" + QByteArray(300, 'z') + "\r\njp=a" +
                                     TextCodec::toCp932(kana.repeated(150)) + "\r\n"));
    clsIniFile ini;
    EXPECT_EQ(ini.GetStrValue(file, "S", "long"), QString(254, 'z'));
    EXPECT_EQ(ini.GetStrValue(file, "S", "jp"), "a" + kana.repeated(126));
}

} // namespace
