#include "FileFaults.h"
#include "FileUtil.h"
#include "MenuData.h"
#include "PartFile.h"
#include "TestSupport.h"
#include "TextCodec.h"

#include <QDir>
#include <QMap>

#include <gtest/gtest.h>

namespace {

using TestSupport::readBytes;
using TestSupport::TempFolder;
using TestSupport::writeBytes;

struct Project {
    TempFolder tmp;
    QString path() const { return tmp.path() + '/'; }
    QString file(const char* rel) const { return tmp.file(QString::fromUtf8(rel)); }
    Project(bool withData = true) {
        if (withData)
            QDir(tmp.path()).mkdir(QStringLiteral("data"));
    }
};

MovieRecord movie(const char* title, float time, const char* disc, const char* source) {
    MovieRecord r;
    r.title = QString::fromUtf8(title);
    r.time = time;
    r.size = QStringLiteral("640ｘ480");
    r.discPath = QString::fromUtf8(disc);
    r.source = QString::fromUtf8(source);
    return r;
}

MenuSettings someSettings() {
    MenuSettings s = MenuData::startValues();
    s.menuTitle = QStringLiteral("家族の旅行");
    s.url = QStringLiteral("http://example.invalid/");
    s.codecName[2] = QStringLiteral("XviD");
    s.codecPath[2] = QStringLiteral("\\codec\\xvid.exe");
    s.shellCommand[0] = QStringLiteral("\\codec\\DivX505Bundle.exe");
    s.icon = QStringLiteral("disc.ico");
    return s;
}

TEST(MenuData, SaveWritesTheThreeFilesByteForByte) {
    Project p;
    ASSERT_TRUE(writeBytes(p.file("data/Movie.ini"),
                           "[Title]\r\nTitle=old\r\nFileNum=1\r\nDefDir=Trip\r\n"));
    QList<MovieRecord> movies{movie("旅行", 95.5f, "\\movie\\a.avi", "/src/a.avi"),
                              movie("B", 120.0f, "\\\\b.avi", "/src/b.avi")};
    ASSERT_TRUE(MenuData::SaveProject(p.path(), someSettings(), movies).ok);

    // The grid shows the disc paths as saved: one leading backslash dropped.
    EXPECT_EQ(movies[0].discPath, QStringLiteral("movie\\a.avi"));
    EXPECT_EQ(movies[1].discPath, QStringLiteral("\\b.avi"));

    const QByteArray table = readBytes(p.file("data/movie2.dat"));
    const QByteArray r1 = MovieTable::encodeRecord(movies[0]);
    const QByteArray r2 = MovieTable::encodeRecord(movies[1]);
    EXPECT_EQ(table, QByteArray(16, '\0') + r1 + r2 + QByteArray(16 * 68, '\0'));
    EXPECT_EQ(table.size(), 16 * 69 + r1.size() + r2.size());
    EXPECT_EQ(r1.left(6), QByteArray("\x04\x00\x97\xb7\x8d\x73", 6)); // 旅行: 4 CP932 bytes

    EXPECT_EQ(readBytes(p.file("data/Movie.ini")),
              TextCodec::toCp932(QStringLiteral(
                  "[Title]\r\nTitle=家族の旅行\r\nFileNum=2\r\nDefDir=Trip\r\n"
                  "[Setting]\r\nurl=http://example.invalid/\r\n"
                  "[Codec]\r\nCodec0=DivX Install\r\nCodecPath0=codec\\DivX505Bundle.exe\r\n"
                  "Codec2=XviD\r\nCodecPath2=codec\\xvid.exe\r\n")));
    EXPECT_EQ(
        readBytes(p.file("autorun.inf")),
        QByteArray("[autorun]\r\nopen=Orvo.exe\r\nicon=disc.ico\r\n"
                   "shell\\0=Codec install\r\nshell\\0\\command=codec\\DivX505Bundle.exe\r\n"));

    // Saving again drops the next backslash of a doubled one; the other rows stay as they are.
    ASSERT_TRUE(MenuData::SaveProject(p.path(), someSettings(), movies).ok);
    EXPECT_EQ(movies[1].discPath, QStringLiteral("b.avi"));
    const QByteArray before = readBytes(p.file("data/movie2.dat"));
    const QByteArray iniBefore = readBytes(p.file("data/Movie.ini"));
    ASSERT_TRUE(MenuData::SaveProject(p.path(), someSettings(), movies).ok);
    EXPECT_EQ(readBytes(p.file("data/movie2.dat")), before);
    EXPECT_EQ(readBytes(p.file("data/Movie.ini")), iniBefore);
}

TEST(MenuData, EachFileIsWrittenOnceAndTheCountNeverOutrunsTheTable) {
    Project p;
    ASSERT_TRUE(writeBytes(p.file("data/Movie.ini"), "[Title]\r\nTitle=Trip\r\nFileNum=1\r\n"));
    TestSupport::PlacedFiles data(p.file("data"));
    TestSupport::PlacedFiles root(p.path());
    QList<MovieRecord> three{movie("a", 1, "a.avi", "/a.avi"), movie("b", 2, "b.avi", "/b.avi"),
                             movie("c", 3, "c.avi", "/c.avi")};
    ASSERT_TRUE(MenuData::SaveProject(p.path(), someSettings(), three).ok);
    // The first save: one write of each file; the list grew, so the table comes first.
    EXPECT_EQ(data.take(), (QStringList{"movie2.dat", "Movie.ini"}));
    EXPECT_EQ(root.take(), (QStringList{Disc::exactSourcesFile(), "autorun.inf"}));

    // A shrinking list: the count first, so a save stopped after it leaves a count of records
    // the old table still holds.
    QList<MovieRecord> one{three[0]};
    ASSERT_TRUE(MenuData::SaveProject(p.path(), someSettings(), one).ok);
    EXPECT_EQ(data.take(), (QStringList{"Movie.ini", "movie2.dat"}));
}

TEST(MenuData, ClearedRowsKeepTheirKeysAndCodecSaveKeepsTheBackslash) {
    Project p;
    QList<MovieRecord> none;
    MenuSettings s = someSettings();
    ASSERT_TRUE(MenuData::SaveProject(p.path(), s, none).ok);
    s.codecName[2].clear();
    s.shellCaption[0].clear();
    ASSERT_TRUE(MenuData::SaveProject(p.path(), s, none).ok);
    const LoadedProject back = MenuData::load(p.path());
    EXPECT_TRUE(back.settings.codecRow(2));
    EXPECT_EQ(back.settings.codecName[2], QStringLiteral("XviD"));
    EXPECT_TRUE(back.settings.shellRow(0));

    s.codecName[1] = QStringLiteral("Other");
    s.codecPath[1] = QStringLiteral("\\x\\setup.exe");
    MenuData::SaveCodecSettings(p.path(), s);
    EXPECT_EQ(MenuData::load(p.path()).settings.codecPath[1], QStringLiteral("\\x\\setup.exe"));
    EXPECT_EQ(back.movieCount, 0);
}

TEST(MenuData, SaveThatCannotWriteTellsWhyAndWritesNothing) {
    Project noData(false);
    QList<MovieRecord> movies{movie("A", 1, "a.avi", "/a.avi")};
    const MenuData::SaveResult r = MenuData::SaveProject(noData.path(), someSettings(), movies);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(
        QDir(noData.tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    Project full;
    QList<MovieRecord> many;
    for (int i = 0; i < 71; ++i)
        many << movie("m", 1, "m.avi", "/m.avi");
    const MenuData::SaveResult tooMany = MenuData::SaveProject(full.path(), someSettings(), many);
    EXPECT_FALSE(tooMany.ok);
    EXPECT_TRUE(tooMany.error.contains(QStringLiteral("70")));
    EXPECT_FALSE(FileUtil::PathExists(full.file("data/movie2.dat")));
    EXPECT_FALSE(FileUtil::PathExists(full.file("autorun.inf")));
    EXPECT_EQ(many.size(), 71);
}

// Saving again on a full disk: a message with the cause, and the project as it was.
TEST(MenuData, ASaveOnAFullDiskKeepsTheEarlierProject) {
    TestSupport::SmallDisk disk(2 << 20);
    ASSERT_TRUE(disk.error().isEmpty()) << disk.error().toStdString();
    const QString project = disk.file(QStringLiteral("Trip/"));
    QDir().mkpath(project + QStringLiteral("data"));
    QList<MovieRecord> three{movie("一", 1, "a.avi", "/a.avi"), movie("二", 2, "b.avi", "/b.avi"),
                             movie("三", 3, "c.avi", "/c.avi")};
    ASSERT_TRUE(MenuData::SaveProject(project, someSettings(), three).ok);
    const QList<PartRecord> parts{{QStringLiteral("始まり"), 1.5f, QStringLiteral("p1.jpg")}};
    ASSERT_TRUE(PartFile::writeFile(project + QStringLiteral("data/data1.dat"), parts).ok);
    QMap<QString, QByteArray> before;
    for (const QString& name : QDir(project + QStringLiteral("data")).entryList(QDir::Files))
        before.insert(name, readBytes(project + QStringLiteral("data/") + name));
    before.insert(QStringLiteral("autorun.inf"),
                  readBytes(project + QStringLiteral("autorun.inf")));

    ASSERT_TRUE(disk.fill());
    QList<MovieRecord> five = three;
    five << movie("四", 4, "d.avi", "/d.avi") << movie("五", 5, "e.avi", "/e.avi");
    MenuSettings changed = someSettings();
    changed.menuTitle = QStringLiteral("新しい題");
    const MenuData::SaveResult r = MenuData::SaveProject(project, changed, five);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("ディスクの空きが足りません")))
        << r.error.toStdString();
    const AtomicFile::Result part =
        PartFile::writeFile(project + QStringLiteral("data/data1.dat"), {});
    EXPECT_TRUE(part.error.contains(QStringLiteral("ディスクの空きが足りません")));

    QMap<QString, QByteArray> after;
    for (const QString& name : QDir(project + QStringLiteral("data")).entryList(QDir::Files))
        after.insert(name, readBytes(project + QStringLiteral("data/") + name));
    after.insert(QStringLiteral("autorun.inf"), readBytes(project + QStringLiteral("autorun.inf")));
    EXPECT_EQ(after, before);
    EXPECT_EQ(QDir(project + QStringLiteral("data")).entryList(QDir::Hidden | QDir::Files).size(),
              before.size() - 1);
}

TEST(MenuData, LoadReadsOddlyWrittenSettingsAndClampsTheCount) {
    struct Case {
        const char* fileNum;
        int expected;
    } cases[] = {{"2", 2}, {"0", 0}, {"-5", 0}, {"99", 70}, {"", 1}, {"abc", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileNum);
        Project p(false);
        ASSERT_TRUE(writeBytes(p.file("DATA/MOVIE.INI"),
                               QByteArray("[ title ]\n  TITLE =  \"My menu\"  \nfilenum = ") +
                                   c.fileNum + "\ndefdir='Trip'\n[CODEC]\ncodec0=A\n" +
                                   "CODECPATH0 = codec\\a.exe\ncodec1=only name\n"));
        const LoadedProject l = MenuData::load(p.path());
        EXPECT_EQ(l.settings.menuTitle, QStringLiteral("My menu"));
        EXPECT_EQ(l.movieCount, c.expected);
        EXPECT_EQ(l.settings.defDir, QStringLiteral("Trip"));
        EXPECT_TRUE(l.settings.codecRow(0));
        EXPECT_EQ(l.settings.codecPath[0], QStringLiteral("codec\\a.exe"));
        EXPECT_FALSE(l.settings.codecRow(1));
        EXPECT_FALSE(l.hasMovieTable);
    }
}

TEST(MenuData, TruncatedMovieTableLoadsTheCompleteRecords) {
    Project p;
    const QList<MovieRecord> table{MovieRecord{}, movie("A", 1, "a", "/a"),
                                   movie("B", 2, "b", "/b")};
    const QByteArray bytes = MovieTable::encode(table);
    const qsizetype cut = 16 + MovieTable::encodeRecord(table[1]).size() + 3;
    ASSERT_TRUE(writeBytes(p.file("data/movie2.dat"), bytes.left(cut)));
    const LoadedProject l = MenuData::load(p.path());
    EXPECT_TRUE(l.hasMovieTable);
    ASSERT_EQ(l.records.size(), 2);
    EXPECT_EQ(l.records[1].title, QStringLiteral("A"));

    ASSERT_TRUE(writeBytes(p.file("data/movie2.dat"), bytes + QByteArray(100000, '\x7f')));
    EXPECT_EQ(MenuData::load(p.path()).records.size(), MovieTable::RecordCount);
}

TEST(MenuData, SourceNamesGoIntoFileIniByNumber) {
    Project p;
    MenuData::SaveSourceNames(
        p.path(), {QStringLiteral("/home/u/旅行.avi"), QString(), QStringLiteral("C:\\v\\b.mp4")});
    EXPECT_EQ(readBytes(p.file("File.ini")),
              TextCodec::toCp932(QStringLiteral("[FileName]\r\n1=旅行.avi\r\n2=\r\n3=b.mp4\r\n")));
}

} // namespace
