// The player's reading of the disc: settings, movie table, part files, and the texts it
// makes from times.
#include "DiscContract.h"
#include "DiscFolder.h"
#include "PartFile.h"
#include "Picture.h"
#include "PlayerState.h"
#include "TestDisc.h"
#include "TimeText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(PlayerText, DurationAndMinutesTexts) {
    struct Case {
        double seconds;
        const char* duration;
        const char* minutes;
    };
    const Case cases[] = {
        {0, "00:00", "00:00"},
        {59, "00:59", "00:59"},
        {309, "05:09", "05:09"},
        {3599.9, "59:59", "59:59"},
        {3600, "1:00:00", "60:00"},
        {3909, "1:05:09", "65:09"},
        {4500, "1:15:00", "75:00"},
        {5025.9, "1:23:45", "83:45"},
        {36000, "10:00:00", "600:00"},
        {-5, "00:00", "00:00"},
        {std::nan(""), "00:00", "00:00"},
        {std::numeric_limits<double>::infinity(), "00:00", "00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeText::durationText(c.seconds), QString::fromLatin1(c.duration)) << c.seconds;
        EXPECT_EQ(TimeText::minutesText(c.seconds), QString::fromLatin1(c.minutes)) << c.seconds;
    }
}

TEST(PartFile, RecordBytesAndShortFiles) {
    EXPECT_EQ(PartFile::encode({}).size(), 40);
    const QByteArray op = PartFile::encode({{QStringLiteral("OP"), 12.5f, {}}});
    EXPECT_EQ(op.left(10), QByteArray::fromHex("02004f50000048410000"));

    QList<PartRecord> parts;
    for (int k = 0; k < 5; ++k)
        parts.append(
            {QStringLiteral("本編%1").arg(k), 10.0f * k, QStringLiteral("part1-%1.jpg").arg(k)});
    const QByteArray bytes = PartFile::encode(parts);
    // Bytes an earlier, longer file left behind are ignored.
    EXPECT_EQ(PartFile::decode(bytes + QByteArray(30, 'x')), parts);
    // A file cut inside the third record gives the two complete ones.
    const QList<PartRecord> cut = PartFile::decode(bytes.left(bytes.indexOf("part1-2")));
    ASSERT_EQ(cut.size(), 2);
    EXPECT_EQ(cut[1], parts[1]);
    // A count running past the end stops the read.
    EXPECT_TRUE(PartFile::decode(QByteArray::fromHex("ffff4142")).isEmpty());
}

TEST(DiscFolder, DataFolderFromCommandLineAndAnyCase) {
    TestDisc disc;
    disc.write(disc.file(QStringLiteral("DATA/SUB/MOVIE.INI")), "x");
    disc.write(disc.file(QStringLiteral("Autorun.INF")), "x");
    const DiscFolder folder(disc.root(), QStringLiteral("sub"));
    EXPECT_EQ(folder.programFolder(), disc.root() + QLatin1Char('/'));
    EXPECT_EQ(folder.dataFile(QStringLiteral("movie.ini")),
              disc.file(QStringLiteral("DATA/SUB/MOVIE.INI")));
    EXPECT_EQ(folder.programFile(QStringLiteral("autorun.inf")),
              disc.file(QStringLiteral("Autorun.INF")));
    const DiscFolder plain(disc.root() + QLatin1Char('/'), QString());
    EXPECT_EQ(plain.dataRelative(), QStringLiteral("data"));
    EXPECT_EQ(plain.dataFile(QStringLiteral("Skin\\Main")),
              disc.file(QStringLiteral("data/Skin/Main")));
}

TEST(MenuSettings, ReadsTitleCountPrefixUrlCodecsAndIcon) {
    TestDisc disc;
    disc.writeSettings(QStringLiteral("[Title]\r\nTitle=旅の記録\r\nFileNum=12\r\nDefDir=Trip\r\n"
                                      "[Setting]\r\nurl=http://example.com/\r\n"
                                      "[Codec]\r\nCodec0=DivX Install\r\nCodec2=Xvid\r\n"));
    TestSupport::writeText(disc.file(QStringLiteral("autorun.inf")),
                           QStringLiteral("[autorun]\r\nopen=Orvo.exe\r\nicon=menu.ico\r\n"));
    PlayerState state;
    state.load(DiscFolder(disc.root(), {}));
    const Disc::MenuSettings& s = state.settings;
    EXPECT_EQ(s.menuTitle, QStringLiteral("旅の記録"));
    EXPECT_EQ(s.movieCount(), 12);
    EXPECT_EQ(s.defDir, QStringLiteral("Trip"));
    EXPECT_EQ(s.url, QStringLiteral("http://example.com/"));
    EXPECT_EQ(s.codecName[0], QStringLiteral("DivX Install"));
    EXPECT_EQ(s.codecName[1], QString());
    EXPECT_EQ(s.codecName[2], QStringLiteral("Xvid"));
    // The icon is looked up in the program folder, not in the data folder.
    EXPECT_EQ(state.iconFile, disc.file(QStringLiteral("menu.ico")));
}

TEST(MenuSettings, DefaultsWithoutFiles) {
    TestDisc disc;
    PlayerState state;
    state.load(DiscFolder(disc.root(), {}));
    const Disc::MenuSettings& s = state.settings;
    EXPECT_EQ(s.menuTitle, QString());
    EXPECT_EQ(s.movieCount(), 1);
    EXPECT_EQ(s.defDir, QStringLiteral("0"));
    EXPECT_EQ(s.url, QString());
    for (int k = 0; k < Disc::Rows; ++k)
        EXPECT_EQ(s.codecName[k], QString());
    EXPECT_EQ(state.iconFile, QString());
}

TEST(MenuSettings, FileNumWithinTheTable) {
    const std::pair<const char*, int> cases[] = {{"13", 13}, {"0", 0},       {"-3", 0},  {"70", 70},
                                                 {"71", 70}, {"100000", 70}, {"abc", 0}, {"", 1}};
    for (const auto& [text, expected] : cases) {
        TestDisc disc;
        disc.writeSettings(
            QStringLiteral("[Title]\r\nFileNum=%1\r\n").arg(QString::fromLatin1(text)));
        const Disc::MenuSettings s = Disc::readSettings(DiscFolder(disc.root(), {}));
        EXPECT_EQ(s.movieCount(), expected) << text;
    }
}

TEST(PlayerState, ShortMovieTableKeepsTheCompleteRecords) {
    TestDisc disc;
    disc.writeSettings(10);
    // Six records whole and the seventh cut in its title.
    QByteArray bytes;
    const QList<MovieRecord> movies = TestDisc::movies(8);
    for (int i = 0; i <= 6; ++i)
        bytes += MovieTable::encodeRecord(movies[i]);
    bytes += MovieTable::encodeRecord(movies[7]).left(5);
    disc.write(disc.dataFile(QStringLiteral("movie2.dat")), bytes);

    PlayerState state;
    state.load(DiscFolder(disc.root(), {}));
    EXPECT_EQ(state.movieCount, 10);
    EXPECT_EQ(state.recordsRead, 7);
    ASSERT_EQ(state.movies.size(), 11);
    EXPECT_EQ(state.movies[6].title, QStringLiteral("Movie 6"));
    EXPECT_EQ(state.movies[7], MovieRecord{});
    EXPECT_EQ(state.playList, (QList<qint16>{0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(state.currentMovie, 1);
    EXPECT_EQ(state.startPosition, 0);
}

TEST(Picture, LoadedByContentWhateverTheName) {
    TestDisc disc;
    for (const char* format : {"BMP", "PNG", "JPEG", "ICO"}) {
        const QString path = disc.file(QStringLiteral("pic_%1.jpg").arg(QLatin1String(format)));
        disc.writePicture(path, Qt::red, format, QSize(32, 32));
        const QImage image = Picture::load(path);
        ASSERT_FALSE(image.isNull()) << format;
        EXPECT_EQ(image.size(), QSize(32, 32)) << format;
    }
    disc.write(disc.file(QStringLiteral("broken.jpg")), QByteArray("\xff\xd8\xff\xe0 broken", 12));
    EXPECT_TRUE(Picture::load(disc.file(QStringLiteral("broken.jpg"))).isNull());
    EXPECT_TRUE(Picture::load(QString()).isNull());
    EXPECT_TRUE(Picture::load(disc.file(QStringLiteral("missing.jpg"))).isNull());
}
