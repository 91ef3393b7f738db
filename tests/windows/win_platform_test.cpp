// The Windows player's platform parts on Windows' own calls: the path guard on Windows paths,
// the CP932 tables, display modes, the screen saver.
#include "DesktopDisplay.h"
#include "DesktopScreenSaver.h"
#include "Display.h"
#include "FileUtil.h"
#include "TestSupport.h"
#include "TextCodec.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

using TestSupport::TempFolder;

// Drive letters, UNC names and ".." lead off the disc whichever way they are written.
TEST(WindowsPaths, EveryPathFromADiscStaysOnIt) {
    TempFolder tmp;
    const QString root = tmp.file(QStringLiteral("disc"));
    ASSERT_TRUE(TestSupport::writeBytes(tmp.file(QStringLiteral("disc/DATA/Movie.ini")), "x"));
    ASSERT_TRUE(TestSupport::writeBytes(tmp.file(QStringLiteral("outside/s1.jpg")), "s"));
    ASSERT_TRUE(TestSupport::writeBytes(tmp.file(QStringLiteral("disc2/x.jpg")), "s"));
    const QString outsideNative =
        QDir::toNativeSeparators(tmp.file(QStringLiteral("outside/s1.jpg")));
    const QString windowsFile =
        QDir::toNativeSeparators(QDir::rootPath()) + QStringLiteral("windows\\win.ini");
    ASSERT_TRUE(FileUtil::FileExists(windowsFile));
    const QString missing[] = {
        QStringLiteral("..\\outside\\s1.jpg"),
        QStringLiteral("DATA\\..\\..\\OUTSIDE\\S1.JPG"),
        QStringLiteral("..\\disc2\\x.jpg"),
        outsideNative,
        QString(outsideNative).replace(0, 1, outsideNative.at(0).toLower()),
        windowsFile,
        QStringLiteral("C:windows\\win.ini"),
        QStringLiteral("\\windows\\win.ini"),
        QStringLiteral("/windows/win.ini"),
        QStringLiteral("\\\\server\\share\\a.jpg"),
        QStringLiteral("\\\\?\\") + outsideNative,
        QStringLiteral("\\\\.\\") + outsideNative,
        QStringLiteral("data\\..\\C:\\windows\\win.ini"),
    };
    for (const QString& rel : missing)
        EXPECT_EQ(FileUtil::findNoCase(root, rel), QString()) << rel.toStdString();
    // Windows finds a file whatever the case of its name.
    const QString found = FileUtil::findNoCase(root, QStringLiteral("data\\movie.ini"));
    EXPECT_EQ(found.toLower(), tmp.file(QStringLiteral("disc/DATA/Movie.ini")).toLower());
    EXPECT_TRUE(FileUtil::FileExists(found));
    EXPECT_TRUE(FileUtil::isInside(root, tmp.file(QStringLiteral("disc/DATA/Movie.ini"))));
    EXPECT_TRUE(
        FileUtil::isInside(root.toUpper(), tmp.file(QStringLiteral("disc/DATA/Movie.ini"))));
    EXPECT_FALSE(FileUtil::isInside(root, tmp.file(QStringLiteral("disc2/x.jpg"))));
    // Devices are no files, whatever folder they are asked for in.
    EXPECT_FALSE(FileUtil::FileExists(tmp.file(QStringLiteral("disc/DATA/CON"))));
    EXPECT_FALSE(FileUtil::readRegularFile(tmp.file(QStringLiteral("disc/NUL")), 100).has_value());
}

TEST(WindowsText, CodePage932ThroughWindowsTables) {
    struct Case {
        QString text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {QStringLiteral("日本語の動画"), QByteArray::fromHex("93fa967b8cea82cc93ae89e6")},
        {QStringLiteral("～−"), QByteArray::fromHex("8160817c")},
        {QStringLiteral("①"), QByteArray::fromHex("8740")},
        {QStringLiteral("ｶﾅ"), QByteArray::fromHex("b6c5")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextCodec::toCp932(c.text).toHex(), c.bytes.toHex()) << c.text.toStdString();
        EXPECT_EQ(TextCodec::fromCp932(c.bytes), TextCodec::asStored(c.text));
    }
    bool comesBack = true;
    EXPECT_EQ(TextCodec::toCp932(QStringLiteral("é😀"), &comesBack), QByteArray("e?"));
    EXPECT_FALSE(comesBack);
    // A code CP932 does not assign reads as one "・"; a lone lead byte at the end as nothing.
    EXPECT_EQ(TextCodec::fromCp932(QByteArray::fromHex("41853f42")), QStringLiteral("A・B"));
    EXPECT_EQ(TextCodec::fromCp932(QByteArray::fromHex("4182")), QStringLiteral("A"));
}

TEST(WindowsDisplay, ListsTheModesAndChangingToTheCurrentOneIsDone) {
    DisplayModes::Display display(makeDesktopDisplayBackend());
    const QSize screen = QGuiApplication::primaryScreen()->size();
    EXPECT_EQ(display.GetWidth(-1), screen.width());
    EXPECT_EQ(display.GetHeight(-1), screen.height());
    ASSERT_GT(display.GetDisplayModeNumber(), 0);
    EXPECT_GT(display.GetBit(-1), 0);
    EXPECT_EQ(display.GetWidth(display.GetDisplayModeNumber()), 0);
    EXPECT_EQ(display.ChangeDisplayMode(-1, display.GetWidth(-1), display.GetHeight(-1),
                                        display.GetBit(-1)),
              0);
    EXPECT_EQ(display.GetWidth(-1), screen.width());
}

TEST(WindowsScreenSaver, HeldWhileAskedForAndLetGo) {
    auto inhibitor = makeDesktopScreenSaverInhibitor();
    ASSERT_NE(inhibitor, nullptr);
    EXPECT_FALSE(inhibitor->inhibited());
    EXPECT_TRUE(inhibitor->inhibit(QStringLiteral("test")));
    EXPECT_TRUE(inhibitor->inhibited());
    inhibitor->release();
    EXPECT_FALSE(inhibitor->inhibited());
    auto probe = makeDesktopScreenSaverProbe();
    ASSERT_NE(probe, nullptr);
    probe->isActive(); // answers without a desktop service behind it
}

} // namespace
