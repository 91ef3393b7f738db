// A hostile disc, damaged one way at a time: the player shows its menu, never hangs and reads
// nothing outside the disc folder.
#include "FakePreview.h"
#include "FileUtil.h"
#include "MenuController.h"
#include "MenuWindow.h"
#include "Orvo.h"
#include "SplashWindow.h"
#include "TestDisc.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QScreen>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

namespace {

// A folder beside the disc folder holding what a disc's files point at.
struct Outside {
    Outside() {
        for (int i = 1; i <= 3; ++i)
            disc.writePicture(file(QStringLiteral("s%1.jpg").arg(i)), TestDisc::colourOf(i));
        disc.writePicture(file(QStringLiteral("icon.jpg")), Qt::red);
        disc.writePicture(file(QStringLiteral("p.jpg")), Qt::green);
        disc.write(file(QStringLiteral("v.mp4")), "not a movie");
    }
    QString file(const QString& name) const { return folder.file(name); }
    // Its name as a data file's path from the disc's root, and from the data folder.
    QString fromRoot() const {
        return QStringLiteral("..\\") + QFileInfo(folder.path()).fileName();
    }
    QString fromData() const { return QStringLiteral("..\\") + fromRoot(); }

    TestDisc disc; // only for its writers
    TestSupport::TempFolder folder;
};

struct Menu {
    void load() {
        state.load(DiscFolder(disc.root(), {}));
        menu = std::make_unique<MenuController>(state);
        menu->setPreview(&preview);
        menu->start();
    }
    TestDisc disc;
    Outside outside;
    PlayerState state;
    FakePreview preview;
    std::unique_ptr<MenuController> menu;
};

MenuWindow::Options noPreview() {
    MenuWindow::Options o;
    o.preview = false;
    return o;
}

bool makeFifo(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

} // namespace

TEST(DiscGuard, ThumbnailsFromBesideTheDiscAreNotShown) {
    Menu m;
    m.disc.writeSettings(3, m.outside.fromData() + QStringLiteral("\\s"));
    m.disc.writeMovieTable(TestDisc::movies(3));
    m.load();
    for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE(m.menu->thumbnail(k).picture.isNull()) << k;
}

TEST(DiscGuard, IconOutsideTheDiscIsNotOpened) {
    Menu m;
    m.disc.writeStandard(2);
    TestSupport::writeText(m.disc.file(QStringLiteral("autorun.inf")),
                           QStringLiteral("[autorun]\r\nopen=Orvo.exe\r\nicon=") +
                               m.outside.fromRoot() + QStringLiteral("\\icon.jpg\r\n"));
    m.load();
    EXPECT_TRUE(m.state.iconFile.isEmpty());
}

TEST(DiscGuard, MovieOutsideTheDiscIsNotLoaded) {
    Menu m;
    m.disc.writeSettings(2);
    QList<MovieRecord> movies = TestDisc::movies(2);
    movies[1].discPath = m.outside.fromRoot() + QStringLiteral("\\v.mp4");
    m.disc.writeMovieTable(movies);
    m.disc.writeVideo(movies[2].discPath);
    m.load();
    EXPECT_TRUE(m.menu->videoFile(1).isEmpty());
    m.menu->thumbnailClicked(1);
    EXPECT_TRUE(m.preview.file.isEmpty());
    EXPECT_FALSE(m.preview.calls.contains(QStringLiteral("load")));
    EXPECT_EQ(m.menu->videoFile(2), m.disc.file(movies[2].discPath.replace('\\', '/')));
}

TEST(DiscGuard, PartPicturesNamingPlacesOutsideShowNothing) {
    Menu m;
    m.disc.writeStandard(1);
    const QString up = QStringLiteral("..\\").repeated(9);
    // Nine steps up reach the file system's root, and from there any file.
    const QString outsidePicture =
        up + FileUtil::toDataPath(QDir(m.outside.file(QStringLiteral("p.jpg"))).path().mid(1));
    m.disc.writeParts(1, {{QStringLiteral("host"), 1.0f, up + QStringLiteral("etc\\hostname")},
                          {QStringLiteral("out"), 2.0f, outsidePicture},
                          {QStringLiteral("abs"), 3.0f, m.outside.file(QStringLiteral("p.jpg"))},
                          {QStringLiteral("in"), 4.0f, QStringLiteral("Trip1.jpg")}});
    m.load();
    m.menu->gridClicked(1);
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(m.menu->part(k).picture.isNull()) << k;
    EXPECT_FALSE(m.menu->part(3).picture.isNull());
}

TEST(DiscGuard, SymbolicLinksLeadingOutAreNotFollowed) {
    Menu m;
    m.disc.writeSettings(3);
    m.disc.writeMovieTable(TestDisc::movies(3));
    m.disc.writeThumbnails(QStringLiteral("Trip"), 2, 2);
    m.disc.writeThumbnails(QStringLiteral("Real"), 3, 3);
    ASSERT_TRUE(QFile::link(m.outside.file(QStringLiteral("s1.jpg")),
                            m.disc.dataFile(QStringLiteral("Trip1.jpg"))));
    // A link to a file on the disc itself is fine.
    ASSERT_TRUE(QFile::link(m.disc.dataFile(QStringLiteral("Real3.jpg")),
                            m.disc.dataFile(QStringLiteral("Trip3.jpg"))));
    m.load();
    EXPECT_TRUE(m.menu->thumbnail(1).picture.isNull());
    EXPECT_FALSE(m.menu->thumbnail(2).picture.isNull());
    EXPECT_FALSE(m.menu->thumbnail(3).picture.isNull());
}

// A pipe in place of Movie.ini or the splash would block the player before any window; a
// link to a device would read until memory runs out.
TEST(DiscGuard, PipesAndDevicesOnTheDiscDoNotStopTheMenu) {
    enum Kind { SettingsPipe, SplashPipe, SettingsDevice, TablePipe, PartPipe };
    for (int kind = SettingsPipe; kind <= PartPipe; ++kind) {
        SCOPED_TRACE(kind);
        TestDisc disc;
        disc.writeStandard(3);
        disc.writePicture(disc.dataFile(QStringLiteral("Skin/Main")), Qt::blue);
        switch (kind) {
        case SettingsPipe:
            ASSERT_TRUE(makeFifo(disc.dataFile(QStringLiteral("Movie.ini"))));
            break;
        case SplashPipe:
            ASSERT_TRUE(makeFifo(disc.dataFile(QStringLiteral("Skin/Main"))));
            break;
        case SettingsDevice:
            QFile::remove(disc.dataFile(QStringLiteral("Movie.ini")));
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"),
                                    disc.dataFile(QStringLiteral("Movie.ini"))));
            break;
        case TablePipe:
            ASSERT_TRUE(makeFifo(disc.dataFile(QStringLiteral("movie2.dat"))));
            break;
        case PartPipe:
            ASSERT_TRUE(makeFifo(disc.dataFile(QStringLiteral("data1.dat"))));
            ASSERT_TRUE(makeFifo(disc.dataFile(QStringLiteral("data1.txt"))));
            break;
        }
        Orvo orvo(disc.root(), QString(), nullptr, noPreview());
        orvo.start();
        ASSERT_NE(orvo.menu(), nullptr);
        EXPECT_TRUE(orvo.menu()->isVisible());
        EXPECT_EQ(orvo.splash() != nullptr, kind != SplashPipe);
        orvo.menu()->menu().gridClicked(1);
        EXPECT_EQ(orvo.menu()->menu().currentMovie(), 1);
    }
}

// A BMP whose header claims 6000 × 4000 pixels with 64 bytes of them is no splash; the menu
// comes at once.
// Thirteen thumbnails of 78 bytes each claiming 2^28 pixels: the menu holds nothing of them
// (before, each took 256 MiB), and a large genuine picture is held at its place's size.
TEST(DiscGuard, PicturesClaimingHugeSizesAreNotDecoded) {
    Menu m;
    m.disc.writeStandard(13);
    QByteArray bmp = QByteArray::fromHex(
        "424d4e000000000000003e000000280000000040000000400000010008000100000000000000130b0000"
        "130b00000200000000000000000000ffffffff00"
        "0001");
    bmp += QByteArray(78 - bmp.size(), '\0');
    ASSERT_EQ(bmp.size(), 78);
    for (int k = 1; k <= 12; ++k)
        ASSERT_TRUE(m.disc.write(m.disc.dataFile(QStringLiteral("Trip%1.jpg").arg(k)), bmp));
    m.disc.writePicture(m.disc.dataFile(QStringLiteral("Trip13.jpg")), Qt::blue, "JPEG",
                        QSize(3000, 2000));
    m.disc.writeParts(1, {{QStringLiteral("one"), 1.0f, QStringLiteral("Trip1.jpg")}});
    m.load();
    for (int k = 1; k <= 12; ++k)
        EXPECT_TRUE(m.menu->thumbnail(k).picture.isNull()) << k;
    const QImage genuine = m.menu->thumbnail(13).picture;
    ASSERT_FALSE(genuine.isNull());
    EXPECT_LE(genuine.width(), 256);
    EXPECT_LE(genuine.height(), 192);
    m.menu->gridClicked(1);
    EXPECT_TRUE(m.menu->part(0).picture.isNull());
}

TEST(DiscGuard, DamagedSplashShowsNothing) {
    TestDisc disc;
    disc.writeStandard(2);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::black);
    ASSERT_TRUE(QImageWriter(&buffer, "BMP").write(small));
    bmp.truncate(54);
    auto put32 = [&bmp](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put32(18, 6000);
    put32(22, 4000);
    bmp += QByteArray(64, '\0');
    ASSERT_TRUE(disc.write(disc.dataFile(QStringLiteral("Skin/Main")), bmp));
    Orvo orvo(disc.root(), QString(), nullptr, noPreview());
    orvo.start();
    EXPECT_EQ(orvo.splash(), nullptr);
    ASSERT_NE(orvo.menu(), nullptr);
    EXPECT_TRUE(orvo.menu()->isVisible());
}

TEST(DiscGuard, SplashLargerThanTheScreenIsScaledToFit) {
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    TestDisc disc;
    disc.writeStandard(2);
    const QSize big(screen.width() * 2, screen.height() * 3);
    disc.writePicture(disc.dataFile(QStringLiteral("Skin/Main")), Qt::blue, "JPEG", big);
    Orvo orvo(disc.root(), QString(), nullptr, noPreview());
    orvo.start();
    ASSERT_NE(orvo.splash(), nullptr);
    const QSize shown = orvo.splash()->size();
    EXPECT_EQ(shown, big.scaled(screen, Qt::KeepAspectRatio));
    EXPECT_LE(shown.width(), screen.width());
    EXPECT_LE(shown.height(), screen.height());

    struct Case {
        QSize picture, area, fitted;
    } const cases[] = {
        {{640, 480}, {800, 600}, {640, 480}},   {{800, 600}, {800, 600}, {800, 600}},
        {{1600, 1200}, {800, 600}, {800, 600}}, {{4000, 1000}, {800, 600}, {800, 200}},
        {{100, 6000}, {800, 600}, {10, 600}},   {{20000, 1}, {800, 600}, {800, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplashWindow::fittedSize(c.picture, c.area), c.fitted) << c.picture.width();
}
