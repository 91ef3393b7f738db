// Orvo on Windows starts from damaged and hostile discs without a crash, and opens nothing
// outside the disc: the Linux player's damaged discs, and paths written the Windows way.
#include "MenuController.h"
#include "MenuWindow.h"
#include "MovieGrid.h"
#include "Orvo.h"
#include "PictureBox.h"
#include "PreviewPort.h"
#include "TestDisc.h"
#include "TestMedia.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Damage {
    const char* name;
    std::function<void(TestDisc&)> apply;
};

// With the real preview engine: a movie that is loaded is opened by Windows' media APIs.
TEST(WindowsDisc, DamagedDiscsShowTheMenu) {
    const Damage damages[] = {
        {"nothing at all", [](TestDisc&) {}},
        {"movie table cut short",
         [](TestDisc& d) {
             d.writeSettings(3);
             d.write(d.dataFile(QStringLiteral("movie2.dat")), QByteArray::fromHex("ffff414243"));
         }},
        {"splash, thumbnail and part file broken",
         [](TestDisc& d) {
             d.writeStandard(3);
             d.write(d.dataFile(QStringLiteral("Skin/Main")),
                     QByteArray("\xff\xd8 not a jpeg", 12));
             d.write(d.dataFile(QStringLiteral("Trip1.jpg")), QByteArray("BM broken", 9));
             d.write(d.dataFile(QStringLiteral("data1.dat")), QByteArray::fromHex("0900414243"));
         }},
        {"movie file that is no movie",
         [](TestDisc& d) {
             d.writeStandard(2);
             d.writeVideo(QStringLiteral("movie\\m1.mp4"));
         }},
        {"count far beyond the table",
         [](TestDisc& d) {
             d.writeSettings(30000);
             d.writeMovieTable(TestDisc::movies(2));
         }},
        {"negative count", [](TestDisc& d) { d.writeSettings(-5); }},
        {"settings of binary noise",
         [](TestDisc& d) {
             d.write(d.dataFile(QStringLiteral("Movie.ini")), QByteArray(4096, '\xff'));
         }},
    };
    for (const Damage& damage : damages) {
        TestDisc disc;
        damage.apply(disc);
        Orvo orvo(disc.root(), {}, nullptr);
        orvo.start();
        ASSERT_NE(orvo.menu(), nullptr) << damage.name;
        EXPECT_TRUE(orvo.menu()->isVisible()) << damage.name;
        ASSERT_TRUE(orvo.menu()->startPreview()) << damage.name;
        orvo.menu()->menu().gridClicked(1);
        QTest::qWait(100);
        EXPECT_TRUE(orvo.menu()->isVisible()) << damage.name;
        EXPECT_NE(orvo.menu()->menu().preview()->openState(), PreviewPort::Open) << damage.name;
    }
}

// "..\" and "C:\" on the disc: neither the movie nor the pictures they name are opened.
TEST(WindowsDisc, PathsLeadingOffTheDiscOpenNothing) {
    TestSupport::TempFolder outside;
    const QString clip = outside.file(QStringLiteral("v.mp4"));
    ASSERT_TRUE(QFile::copy(TestMedia::path(TestMedia::Mp4_16x9), clip));
    TestDisc disc;
    disc.writePicture(outside.file(QStringLiteral("p.jpg")), Qt::green);
    disc.writeSettings(3);
    QList<MovieRecord> movies = TestDisc::movies(3);
    const QString up = QStringLiteral("..\\") + QFileInfo(outside.path()).fileName();
    movies[1].discPath = up + QStringLiteral("\\v.mp4");
    movies[2].discPath = QDir::toNativeSeparators(clip);
    movies[3].discPath = QStringLiteral("movie\\m3.mp4");
    disc.writeMovieTable(movies);
    disc.writeVideo(movies[3].discPath, TestMedia::path(TestMedia::Mp4_4x3));
    disc.writeParts(3, {{QStringLiteral("up"), 1.0f, QStringLiteral("..\\") + up + "\\p.jpg"},
                        {QStringLiteral("abs"), 2.0f,
                         QDir::toNativeSeparators(outside.file(QStringLiteral("p.jpg")))},
                        {QStringLiteral("unc"), 2.5f, QStringLiteral("\\\\server\\share\\p.jpg")}});
    Orvo orvo(disc.root(), {}, nullptr);
    orvo.start();
    ASSERT_TRUE(orvo.menu()->startPreview());
    MenuController& menu = orvo.menu()->menu();
    for (int movie : {1, 2}) {
        EXPECT_TRUE(menu.videoFile(movie).isEmpty()) << movie;
        menu.gridClicked(movie);
        EXPECT_TRUE(menu.preview()->fileName().isEmpty()) << movie;
    }
    menu.gridClicked(3);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return menu.preview()->openState() == PreviewPort::Open; }, 10000));
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(orvo.menu()->partBox(k)->picture().isNull()) << k;
}

} // namespace
