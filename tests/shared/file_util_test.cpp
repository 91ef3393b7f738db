#include "FileUtil.h"
#include "TestSupport.h"
#include "TextBox.h"
#include "clsFile.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using TestSupport::TempFolder;

TEST(FileUtil, NameAndFolderSplitting) {
    struct Case {
        const char* path;
        const char* name;
        const char* dir;
    } cases[] = {
        {"", "", ""},
        {"   ", "", ""},
        {"movie.avi", "movie.avi", ""},
        {"  movie.avi  ", "movie.avi", ""},
        {"folder\\movie.avi", "movie.avi", "folder\\"},
        {"a\\b\\c.mp4", "c.mp4", "a\\b\\"},
        {"/home/u/c.mp4", "c.mp4", "/home/u/"},
        {"a/b\\c.mp4", "c.mp4", "a/b\\"},
        {"folder\\", "", ""},
        {"folder/", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileUtil::GetFileName(QString::fromUtf8(c.path)), QString::fromUtf8(c.name));
        EXPECT_EQ(FileUtil::GetFileDir(QString::fromUtf8(c.path)), QString::fromUtf8(c.dir));
    }
}

TEST(FileUtil, ExistenceOfFilesAndFolders) {
    TempFolder tmp;
    const QString file = tmp.file(QStringLiteral("a.txt"));
    ASSERT_TRUE(TestSupport::writeBytes(file, "x"));
    EXPECT_TRUE(FileUtil::FileExists(file));
    EXPECT_TRUE(FileUtil::FileExists(file + QLatin1Char('/')));
    EXPECT_TRUE(FileUtil::FileExists(file + QLatin1Char('\\')));
    EXPECT_FALSE(FileUtil::FileExists(tmp.path()));
    EXPECT_TRUE(FileUtil::PathExists(tmp.path()));
    EXPECT_TRUE(FileUtil::PathExists(file));
    EXPECT_FALSE(FileUtil::FileExists(QString()));
    EXPECT_FALSE(FileUtil::PathExists(tmp.file(QStringLiteral("missing"))));
    EXPECT_FALSE(FileUtil::FileExists(tmp.file(QStringLiteral("missing"))));
}

TEST(FileUtil, FormatSizeTable) {
    const double MB = 1024.0 * 1024.0;
    struct Case {
        double bytes;
        int unit;
        QString text;
    } cases[] = {
        {0, 1, QStringLiteral("0")},
        {0, 7, QStringLiteral("0")},
        {150 * MB, 2, QStringLiteral("150 MB")},
        {12.7 * MB, 2, QStringLiteral("12.0 MB")},
        {99.99 * MB, 2, QStringLiteral("99.0 MB")},
        {4700.0 * MB, 2, QStringLiteral("4,700 MB")},
        {1.5 * 1024 * MB, 1, QStringLiteral("1.50 GB")},
        {2500, 3, QStringLiteral("2.0 KB")},
        {5.0 * 1024 * 1024 * 1024 * 3, 1, QStringLiteral("15.00 GB")},
        {123456789.0, 4, QString()},
    };
    const QLocale loc = QLocale::system();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString expected = c.text;
        // The user's own separators replace the C ones.
        expected.replace(QLatin1Char(','), QStringLiteral("\x01"));
        expected.replace(QLatin1Char('.'), loc.decimalPoint());
        expected.replace(QStringLiteral("\x01"), loc.groupSeparator());
        EXPECT_EQ(FileUtil::FormatSize(c.bytes, c.unit), expected);
    }
}

TEST(FileUtil, CopyTreeCopiesFolderIntoFolderAndDeleteTreeRemovesIt) {
    TempFolder tmp;
    ASSERT_TRUE(TestSupport::writeBytes(tmp.file(QStringLiteral("src/Skin/Main")), "m"));
    ASSERT_TRUE(TestSupport::writeBytes(tmp.file(QStringLiteral("src/Skin/sub/Film")), "f"));
    ASSERT_TRUE(TestSupport::writeBytes(tmp.file(QStringLiteral("dst/data/Skin/Main")), "old"));
    EXPECT_TRUE(FileUtil::CopyTree(tmp.file(QStringLiteral("src/Skin")),
                                   tmp.file(QStringLiteral("dst/data"))));
    EXPECT_EQ(TestSupport::readBytes(tmp.file(QStringLiteral("dst/data/Skin/Main"))), "m");
    EXPECT_EQ(TestSupport::readBytes(tmp.file(QStringLiteral("dst/data/Skin/sub/Film"))), "f");
    // A file into a folder that is made on the way.
    EXPECT_TRUE(FileUtil::CopyTree(tmp.file(QStringLiteral("src/Skin/Main")),
                                   tmp.file(QStringLiteral("new"))));
    EXPECT_EQ(TestSupport::readBytes(tmp.file(QStringLiteral("new/Main"))), "m");

    EXPECT_TRUE(FileUtil::DeleteTree(tmp.file(QStringLiteral("dst/data")) + '/', false));
    EXPECT_FALSE(FileUtil::PathExists(tmp.file(QStringLiteral("dst/data"))));
    EXPECT_TRUE(FileUtil::PathExists(tmp.file(QStringLiteral("dst"))));
    EXPECT_FALSE(FileUtil::DeleteTree(tmp.file(QStringLiteral("missing")), false));
}

TEST(FileUtil, DeleteTreeToTheTrashKeepsTheFilesThere) {
    TempFolder tmp;
    ASSERT_TRUE(TestSupport::writeBytes(tmp.file(QStringLiteral("proj/data/Movie.ini")), "x"));
    EXPECT_TRUE(FileUtil::DeleteTree(tmp.file(QStringLiteral("proj")), true));
    EXPECT_FALSE(FileUtil::PathExists(tmp.file(QStringLiteral("proj"))));
    // The test's own home holds the trash (see the test set-up).
    const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files");
    bool found = false;
    for (const QString& name : QDir(trash).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        found = found || QFile::exists(trash + '/' + name + QStringLiteral("/data/Movie.ini"));
    EXPECT_TRUE(found);
}

TEST(FileUtil, LoadTextFileReadsCp932AndGivesEmptyTextForMissingFiles) {
    TempFolder tmp;
    const QString path = tmp.file(QStringLiteral("data1.txt"));
    ASSERT_TRUE(TestSupport::writeText(path, QStringLiteral("説明\r\n二行目")));
    QPlainTextEdit box;
    FileUtil::LoadTextFile(&box, path);
    EXPECT_EQ(box.toPlainText(), QStringLiteral("説明\n二行目"));
    FileUtil::LoadTextFile(&box, tmp.file(QStringLiteral("missing.txt")));
    EXPECT_TRUE(box.toPlainText().isEmpty());
    EXPECT_TRUE(FileUtil::LoadTextFile(tmp.path()).isEmpty());
}

TEST(FileUtil, FindNoCaseFollowsADiscBurntElsewhere) {
    TempFolder tmp;
    ASSERT_TRUE(TestSupport::writeBytes(tmp.file(QStringLiteral("DATA/MOVIE.INI")), "x"));
    ASSERT_TRUE(TestSupport::writeBytes(tmp.file(QStringLiteral("DATA/Skin/MAIN")), "m"));
    EXPECT_EQ(FileUtil::findNoCase(tmp.path(), QStringLiteral("data\\movie.ini")),
              tmp.file(QStringLiteral("DATA/MOVIE.INI")));
    EXPECT_EQ(FileUtil::findNoCase(tmp.path() + '/', QStringLiteral("data/skin/main")),
              tmp.file(QStringLiteral("DATA/Skin/MAIN")));
    EXPECT_EQ(FileUtil::findNoCase(tmp.path(), QStringLiteral("data/none.dat")),
              tmp.file(QStringLiteral("data/none.dat")));
}

// Paths from a disc's files stay on the disc: whatever leads out counts as missing.
TEST(FileUtil, FindNoCaseKeepsEveryPathInsideItsRoot) {
    TempFolder tmp;
    const QString root = tmp.file(QStringLiteral("disc"));
    ASSERT_TRUE(TestSupport::writeBytes(tmp.file(QStringLiteral("disc/DATA/Movie.ini")), "x"));
    ASSERT_TRUE(TestSupport::writeBytes(tmp.file(QStringLiteral("disc/DATA/sub/a.jpg")), "a"));
    ASSERT_TRUE(TestSupport::writeBytes(tmp.file(QStringLiteral("outside/s1.jpg")), "s"));
    ASSERT_TRUE(TestSupport::writeBytes(tmp.file(QStringLiteral("disc2/x.jpg")), "s"));
    ASSERT_TRUE(QFile::link(tmp.file(QStringLiteral("outside")),
                            tmp.file(QStringLiteral("disc/DATA/out"))));
    ASSERT_TRUE(
        QFile::link(QStringLiteral("/etc/hostname"), tmp.file(QStringLiteral("disc/DATA/host"))));
    ASSERT_TRUE(QFile::link(tmp.file(QStringLiteral("nowhere/x")),
                            tmp.file(QStringLiteral("disc/DATA/dangling"))));
    ASSERT_TRUE(QFile::link(tmp.file(QStringLiteral("disc/DATA/sub")),
                            tmp.file(QStringLiteral("disc/DATA/inner"))));

    const char* const missing[] = {
        "..\\outside\\s1.jpg",
        "data\\..\\..\\outside\\s1.jpg",
        "..\\..\\..\\..\\..\\..\\..\\..\\..\\etc\\hostname",
        "..\\disc2\\x.jpg",
        "/etc/hostname",
        "\\etc\\hostname",
        "\\\\server\\share\\a.jpg",
        "C:\\Windows\\win.ini",
        "c:a.jpg",
        "C:\\..\\data\\Movie.ini",
        "data\\..\\D:\\x",
        "data\\out\\s1.jpg",
        "DATA/OUT/S1.JPG",
        "data\\host",
        "data\\dangling",
    };
    for (const char* rel : missing)
        EXPECT_EQ(FileUtil::findNoCase(root, QString::fromUtf8(rel)), QString()) << rel;

    struct Case {
        const char* rel;
        const char* found;
    } const inside[] = {
        {"data\\..\\DATA\\movie.ini", "disc/DATA/Movie.ini"},
        {".\\data\\.\\sub\\A.JPG", "disc/DATA/sub/a.jpg"},
        {"data\\inner\\a.jpg", "disc/DATA/inner/a.jpg"},
        {"data\\sub\\..\\..\\data\\none.jpg", "disc/data/none.jpg"},
    };
    for (const Case& c : inside) {
        EXPECT_EQ(FileUtil::findNoCase(root, QString::fromUtf8(c.rel)),
                  tmp.file(QString::fromUtf8(c.found)))
            << c.rel;
        EXPECT_EQ(FileUtil::findNoCase(root + '/', QString::fromUtf8(c.rel)),
                  tmp.file(QString::fromUtf8(c.found)))
            << c.rel;
    }
    EXPECT_TRUE(FileUtil::isInside(root, tmp.file(QStringLiteral("disc/new/file.ini"))));
    EXPECT_FALSE(FileUtil::isInside(root, tmp.file(QStringLiteral("disc2/x.jpg"))));
    // A project folder that does not exist yet still has its files inside it.
    EXPECT_EQ(
        FileUtil::findNoCase(tmp.file(QStringLiteral("new")), QStringLiteral("data\\Movie.ini")),
        tmp.file(QStringLiteral("new/data/Movie.ini")));
}

// Pipes and devices are never opened (a pipe would block the program for ever), and a file
// read whole has a limit.
TEST(FileUtil, OnlyRegularFilesAreReadAndOnlyUpToTheLimit) {
    TempFolder tmp;
    const QString fifo = tmp.file(QStringLiteral("Movie.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = tmp.file(QStringLiteral("zero"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    for (const QString& path : {fifo, zero, tmp.path(), tmp.file(QStringLiteral("none"))}) {
        EXPECT_FALSE(FileUtil::readRegularFile(path, 1000)) << path.toStdString();
        EXPECT_FALSE(FileUtil::FileExists(path)) << path.toStdString();
        EXPECT_TRUE(FileUtil::LoadTextFile(path).isEmpty()) << path.toStdString();
    }

    const QString file = tmp.file(QStringLiteral("a.dat"));
    ASSERT_TRUE(TestSupport::writeBytes(file, "0123456789"));
    EXPECT_EQ(FileUtil::readRegularFile(file, 10), QByteArray("0123456789"));
    EXPECT_FALSE(FileUtil::readRegularFile(file, 9));
    EXPECT_EQ(FileUtil::readRegularFile(file, 4, FileUtil::Oversize::Cut), QByteArray("0123"));
    const QString link = tmp.file(QStringLiteral("link.dat"));
    ASSERT_TRUE(QFile::link(file, link));
    EXPECT_EQ(FileUtil::readRegularFile(link, 10), QByteArray("0123456789"));
    EXPECT_TRUE(FileUtil::FileExists(link));

    const QString big = tmp.file(QStringLiteral("data1.txt"));
    ASSERT_TRUE(TestSupport::writeBytes(big, QByteArray(FileUtil::TextFileLimit + 1, 'a')));
    EXPECT_TRUE(FileUtil::LoadTextFile(big).isEmpty());
}

TEST(FileUtil, SafeNamesStayInTheirFolder) {
    for (const char* bad :
         {"", ".", "..", "a/b", "a\\b", "a:b", "a*", "a?", "a\"b", "a<b", "a>b", "a|b", "a\tb"})
        EXPECT_FALSE(FileUtil::isSafeName(QString::fromUtf8(bad))) << bad;
    EXPECT_FALSE(FileUtil::isSafeName(QString(QChar(0)) + QStringLiteral("a")));
    for (const char* good : {"Trip", "旅行 2024", "a.b", "...x"})
        EXPECT_TRUE(FileUtil::isSafeName(QString::fromUtf8(good))) << good;
}

TEST(ClsFile, FilterNameIsDirectlyFollowedByItsPatternAndCancelGivesEmpty) {
    TempFolder tmp;
    const QString icon = tmp.file(QStringLiteral("disc.ico"));
    ASSERT_TRUE(TestSupport::writeBytes(icon, "ico"));
    FileDialogRequest seen;
    clsFile::setChooser([&](QWidget*, const FileDialogRequest& r) {
        seen = r;
        return icon;
    });
    clsFile dialog;
    EXPECT_EQ(dialog.File_select(QStringLiteral("ファイルを開く"), QStringLiteral("アイコン"),
                                 QStringLiteral("*.ico"), tmp.path()),
              icon);
    EXPECT_EQ(seen.title, QStringLiteral("ファイルを開く"));
    ASSERT_EQ(seen.filters.size(), 2);
    EXPECT_EQ(seen.filters[0], QStringLiteral("アイコン (*.ico)"));
    EXPECT_EQ(seen.filters[1], QStringLiteral("すべてのファイル (*)"));
    EXPECT_EQ(seen.initialFolder, tmp.path());

    const FileDialogRequest pictures =
        clsFile::makeRequest(QStringLiteral("ファイルを開く"), QStringLiteral("画像ファイル"),
                             QStringLiteral("*.jpg;*.bmp;*.gif"), QString());
    EXPECT_EQ(pictures.filters[0], QStringLiteral("画像ファイル (*.jpg *.bmp *.gif)"));
    EXPECT_FALSE(pictures.initialFolder.isEmpty());

    clsFile::setChooser([](QWidget*, const FileDialogRequest&) { return QString(); });
    EXPECT_TRUE(
        dialog
            .File_select(QStringLiteral("t"), QStringLiteral("n"), QStringLiteral("*.x"), QString())
            .isEmpty());
    clsFile::setChooser(nullptr);
}

} // namespace
