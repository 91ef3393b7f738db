// The information panel and the settings and codec tabs: the AVI facts, the tags, the file's
// size and date, the movie's text, the display-mode list and the codec installers.
#include "Display.h"
#include "FakeDisplay.h"
#include "MediaPlayer.h"
#include "MediaPreviewEngine.h"
#include "MenuController.h"
#include "MenuFixture.h"
#include "MenuWindow.h"
#include "MovieGrid.h"
#include "MovieInfo.h"
#include "Orvo.h"
#include "PictureBox.h"
#include "TestDisc.h"
#include "TestMedia.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The headers of a canonical AVI file, as far as the facts go, and some bytes after them.
QByteArray aviHeaders(qint32 frameTime, qint32 width, qint32 height, const char* codec,
                      qint32 frames) {
    QByteArray b(200, '\0');
    auto put = [&b](int offset, qint32 value) { qToLittleEndian(value, b.data() + offset); };
    auto tag = [&b](int offset, const char* text) { b.replace(offset, 4, text, 4); };
    tag(0, "RIFF");
    put(4, static_cast<qint32>(b.size() - 8));
    tag(8, "AVI ");
    tag(12, "LIST");
    tag(20, "hdrl");
    tag(24, "avih");
    put(28, 56);
    put(32, frameTime);
    put(64, width);
    put(68, height);
    tag(88, "LIST");
    tag(96, "strl");
    tag(100, "strh");
    put(104, 56);
    tag(108, "vids");
    tag(112, codec);
    put(140, frames);
    return b;
}

QString facts(qint32 width, qint32 height, const QString& time, int fps, const QString& codec) {
    return QStringLiteral(
               "Width   %1ピクセル\nHeight  %2ピクセル\nTime    %3\nFps     %4フレーム/秒\n"
               "Codec   %5\n")
        .arg(width)
        .arg(height)
        .arg(time)
        .arg(fps)
        .arg(codec);
}

const MovieInfo::Tags SomeTags{QStringLiteral("題名"), QStringLiteral("作者"),
                               QStringLiteral("(c) 誰か"), QStringLiteral("説明")};
const QString SomeTagLines = QStringLiteral(" タイトル ：題名\n 製作者 ：作者\n 著作権 ：(c) 誰か\n"
                                            " 情  報 ：説明\n");

using Menu = MenuFixture;

} // namespace

TEST(AviFacts, WhatTheHeadersSayAndNothingWhereTheyCannotSayIt) {
    TestSupport::TempFolder folder;
    const QByteArray good = aviHeaders(33366, 640, 480, "XVID", 1800);
    QByteArray wave = good;
    wave.replace(8, 4, "WAVE");
    struct Case {
        const char* what;
        QByteArray bytes;
        QString text; // empty: no facts
    } cases[] = {
        {"29.97 frames a second, 1800 frames", good, facts(640, 480, "01:00", 30, "XVID")},
        {"an hour and a half at 25", aviHeaders(40000, 320, 240, "MJPG", 135000),
         facts(320, 240, "1:30:00", 25, "MJPG")},
        {"2.5 seconds go to the even second", aviHeaders(33333, 1, 1, "DIVX", 75),
         facts(1, 1, "00:02", 30, "DIVX")},
        {"a codec code with a NUL", aviHeaders(40000, 1, 1, "ab\0d", 25),
         facts(1, 1, "00:01", 25, "ab d")},
        {"no frame time", aviHeaders(0, 640, 480, "XVID", 1800), {}},
        {"a negative frame time", aviHeaders(-40000, 640, 480, "XVID", 1800), {}},
        {"a frame time rounding to no frames a second", aviHeaders(3000000, 1, 1, "XVID", 9), {}},
        {"cut inside the stream header", good.left(143), {}},
        {"cut inside the main header", good.left(60), {}},
        {"empty", QByteArray(), {}},
        {"not AVI", wave, {}},
        {"text", QByteArray(300, 'a'), {}},
    };
    for (const Case& c : cases) {
        const QString path = folder.file(QStringLiteral("movie.avi"));
        ASSERT_TRUE(TestSupport::writeBytes(path, c.bytes));
        EXPECT_EQ(MovieInfo::aviFactsText(path), c.text) << c.what;
        EXPECT_EQ(MovieInfo::readAviFacts(path).has_value(), !c.text.isEmpty()) << c.what;
    }
    EXPECT_EQ(MovieInfo::aviFactsText(folder.file(QStringLiteral("missing.avi"))), QString());
    EXPECT_EQ(MovieInfo::aviFactsText(folder.path()), QString()); // a folder
}

TEST(AviFacts, OfARealClip) {
    // 320 × 240, 25 frames a second, 3 seconds of MPEG-4.
    const std::optional<MovieInfo::AviFacts> f =
        MovieInfo::readAviFacts(TestMedia::path(TestMedia::AviMpeg4));
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->width, 320);
    EXPECT_EQ(f->height, 240);
    EXPECT_EQ(f->fps, 25);
    EXPECT_EQ(f->seconds, 3);
    EXPECT_EQ(f->codec, QStringLiteral("FMP4"));
}

TEST(InfoPanel, TagsAppendAfterTheTextOrAfterTheFactsOfALowerCaseAviName) {
    Menu m;
    m.preview.clipTags = SomeTags;
    const QByteArray avi = aviHeaders(33366, 640, 480, "XVID", 1800);

    // Not AVI: the lines go after what the panel shows, on a line of their own, once per
    // click.
    m.loadFile(QStringLiteral("movie/a.mp4"), avi);
    m.menu->setInfoMode(MenuController::InfoTab);
    TestSupport::writeText(m.disc.dataFile(QStringLiteral("data1.txt")),
                           QStringLiteral("本文\r\n"));
    m.menu->infoOptionClicked(MenuController::InfoTextOption);
    EXPECT_EQ(m.menu->infoText(), QStringLiteral("本文"));
    m.menu->infoOptionClicked(MenuController::TagsOption);
    m.menu->infoOptionClicked(MenuController::TagsOption);
    EXPECT_EQ(m.menu->infoText(), QStringLiteral("本文\n") + SomeTagLines + SomeTagLines);
    EXPECT_EQ(m.menu->infoOption(), MenuController::TagsOption);

    // "AVI" in capitals is not looked at: the lines are appended again.
    m.loadFile(QStringLiteral("movie/movie.AVI"), avi);
    m.menu->infoOptionClicked(MenuController::TagsOption);
    EXPECT_EQ(m.menu->infoText(),
              QStringLiteral("本文\n") + SomeTagLines + SomeTagLines + SomeTagLines);

    // "avi": the facts come first and replace the text.
    m.loadFile(QStringLiteral("movie/movie.avi"), avi);
    m.menu->infoOptionClicked(MenuController::TagsOption);
    EXPECT_EQ(m.menu->infoText(), facts(640, 480, "01:00", 30, "XVID") + SomeTagLines);
}

TEST(InfoPanel, SizeAndDateOfTheFile) {
    Menu m;
    const QString file = m.loadFile(QStringLiteral("movie/big.mp4"), QByteArray(1234567, 'x'));
    m.menu->infoOptionClicked(MenuController::FileOption);
    const QDateTime modified = QFileInfo(file).lastModified();
    const QString date = MovieInfo::systemDateTime(modified);
    EXPECT_TRUE(date.contains(QString::number(modified.time().second()))) << date.toStdString();
    EXPECT_EQ(m.menu->infoText(), QStringLiteral(" サイズ ： 1234567Byte\n\u3000時刻 \u3000： ") +
                                      date + QLatin1Char('\n'));
}

// The time on one line, in the system's short forms with the seconds.
TEST(InfoPanel, TheFileTimeIsWrittenShort) {
    const QDateTime moment(QDate(2004, 5, 6), QTime(2, 4, 44));
    EXPECT_EQ(MovieInfo::systemDateTime(moment, QLocale(QLocale::Japanese, QLocale::Japan)),
              QStringLiteral("2004/05/06 2:04:44"));
    const QString english =
        MovieInfo::systemDateTime(moment, QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_TRUE(english.contains(QStringLiteral("2:04:44"))) << english.toStdString();
}

TEST(InfoPanel, OptionsNeedAnExistingFileAndTheTextOptionKeepsTheTextWithoutAFile) {
    Menu m;
    m.preview.clipTags = SomeTags;
    m.menu->setInfoMode(MenuController::InfoTab);
    for (int option : {0, 1, 2}) {
        m.menu->infoOptionClicked(option); // no file given to the preview
        EXPECT_EQ(m.menu->infoText(), QString()) << option;
        EXPECT_EQ(m.menu->infoOption(), MenuController::NoInfoOption) << option;
    }
    m.preview.load(m.disc.file(QStringLiteral("movie/gone.mp4")));
    m.menu->infoOptionClicked(MenuController::TagsOption);
    EXPECT_EQ(m.menu->infoText(), QString());

    m.loadFile(QStringLiteral("movie/m1.mp4"), "x");
    m.menu->infoOptionClicked(MenuController::TagsOption);
    m.menu->infoOptionClicked(MenuController::InfoTextOption); // no data1.txt
    EXPECT_EQ(m.menu->infoText(), SomeTagLines);
}

TEST(InfoPanel, TheInfoTabFollowsTheMovieAndANewStreamClearsWhatTheOptionsShowed) {
    Menu m(14);
    TestSupport::writeText(m.disc.dataFile(QStringLiteral("data2.txt")), QStringLiteral("二\r\n"));
    TestSupport::writeText(m.disc.dataFile(QStringLiteral("DATA14.TXT")), QStringLiteral("十四"));
    m.menu->setInfoMode(MenuController::InfoTab);
    EXPECT_EQ(m.menu->infoText(), QString());
    m.menu->gridClicked(2);
    EXPECT_EQ(m.menu->infoText(), QStringLiteral("二"));
    m.menu->toolbarClicked(5); // the second page
    m.menu->thumbnailClicked(1);
    EXPECT_EQ(m.menu->infoText(), QStringLiteral("十四"));

    m.loadFile(QStringLiteral("movie/m14.mp4"), "x");
    m.menu->infoOptionClicked(MenuController::FileOption);
    EXPECT_NE(m.menu->infoText(), QStringLiteral("十四"));
    m.state.startPosition = 30;
    m.preview.reportNewStream();
    EXPECT_EQ(m.state.startPosition, 0);
    EXPECT_EQ(m.menu->infoOption(), MenuController::NoInfoOption);
    EXPECT_EQ(m.menu->infoText(), QStringLiteral("十四")); // the tab still shows the movie's text

    m.menu->setInfoMode(MenuController::MainTab);
    m.menu->infoOptionClicked(MenuController::FileOption);
    m.preview.reportNewStream();
    EXPECT_EQ(m.menu->infoText(), QString());
}

// A large text shows its beginning and says that it was cut: laying out megabytes would hold
// the window for minutes.
TEST(InfoPanel, ALargeTextIsCutWithANote) {
    const int limit = MenuController::InfoTextLimit;
    const QString note = QStringLiteral("最初の %1 文字だけを表示しています").arg(limit);
    const struct {
        const char* label;
        QByteArray bytes;
        bool cut;
    } cases[] = {
        {"just the limit", QByteArray(limit, 'a'), false},
        {"one more", QByteArray(limit + 1, 'a'), true},
        {"double-byte characters", QByteArray("\x88\x9f").repeated(limit + 5), true},
        {"4 MiB of NUL bytes", QByteArray(4 << 20, '\0'), true},
        {"4 MiB of lines", QByteArray("line of a text\r\n").repeated(4 << 16), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Menu m(2);
        ASSERT_TRUE(m.disc.write(m.disc.dataFile(QStringLiteral("data1.txt")), c.bytes));
        m.menu->setInfoMode(MenuController::InfoTab);
        const QString shown = m.menu->infoText();
        EXPECT_EQ(shown.contains(note), c.cut);
        EXPECT_LE(shown.size(), limit + 40);
        if (c.cut)
            EXPECT_EQ(shown.indexOf(QStringLiteral("\n\n（長すぎる")), limit);
        else
            EXPECT_EQ(shown, QString::fromLatin1(c.bytes));
    }
}

TEST(InfoPanel, TheSelectedPictureShowsTheAviFactsOfAnyFile) {
    Menu m;
    m.menu->selectedPictureClicked(); // no file: nothing
    EXPECT_EQ(m.menu->infoText(), QString());
    m.loadFile(QStringLiteral("movie/clip.MP4"), aviHeaders(40000, 320, 240, "FMP4", 75));
    m.menu->selectedPictureClicked();
    EXPECT_EQ(m.menu->infoText(), facts(320, 240, "00:03", 25, "FMP4"));
}

TEST(SettingsTab, TheModeListIsFilledOnceWhenTheTabIsFirstShown) {
    Menu m;
    FakeDisplayState display;
    display.modes = {FakeDisplay::mode(640, 480, 8, 1), FakeDisplay::mode(800, 600, 16, 2),
                     FakeDisplay::mode(1920, 1080, 32, 3)};
    display.screen = display.modes[2];
    int made = 0;
    m.menu->setDisplayBackend([&] {
        ++made;
        return fakeDisplayFactory(display)();
    });
    EXPECT_FALSE(m.menu->resolutionAvailable());
    m.menu->setResolutionChosen(true); // not yet possible
    EXPECT_FALSE(m.menu->resolutionChosen());
    m.menu->setInfoMode(MenuController::SettingsTab);
    m.menu->setInfoMode(MenuController::MainTab);
    m.menu->setInfoMode(MenuController::SettingsTab);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(display.calls.isEmpty()); // listing switches nothing
    EXPECT_TRUE(m.menu->resolutionAvailable());
    EXPECT_EQ(m.menu->displayModes(),
              QStringList({QStringLiteral("640 x 480 8 bit"), QStringLiteral("800 x 600 16 bit"),
                           QStringLiteral("1920 x 1080 32 bit")}));

    // One entry per mode: the platform's repeats of a mode are left out, and modes of one size
    // at several rates say their rate. The list index stays the mode's number.
    auto at = [](int w, int h, double hz, quint64 id) {
        DisplayMode mode = FakeDisplay::mode(w, h, 32, id);
        mode.refresh = hz;
        return mode;
    };
    display.modes = {at(1600, 1200, 60.0, 1),  at(1600, 1200, 59.95, 2), at(1600, 1200, 75.0, 3),
                     at(1600, 1200, 60.02, 4), at(800, 600, 60.0, 5),    at(1600, 1200, 85.0, 6)};
    Menu twice;
    twice.menu->setDisplayBackend(fakeDisplayFactory(display));
    twice.menu->setInfoMode(MenuController::SettingsTab);
    EXPECT_EQ(twice.menu->displayModes(),
              QStringList({QStringLiteral("1600 x 1200 32 bit 60 Hz"),
                           QStringLiteral("1600 x 1200 32 bit 75 Hz"),
                           QStringLiteral("800 x 600 32 bit 60 Hz"),
                           QStringLiteral("1600 x 1200 32 bit 85 Hz")}));
    const DisplayModes::Display modes(fakeDisplayFactory(display)());
    ASSERT_EQ(modes.GetDisplayModeNumber(), 4);
    EXPECT_EQ(modes.GetRefresh(1), 75);
    EXPECT_EQ(modes.GetWidth(2), 800);

    // The playback window switches only while the option is ticked.
    m.menu->setDisplayModeIndex(1);
    EXPECT_EQ(m.menu->playbackDisplayMode(), -1);
    m.menu->setResolutionChosen(true);
    EXPECT_EQ(m.menu->playbackDisplayMode(), 1);
    m.menu->setDisplayModeIndex(7);
    EXPECT_EQ(m.menu->playbackDisplayMode(), -1);
}

TEST(CodecTab, InstallRunsOnlyAProgramOnTheDisc) {
    const QString rows = QStringLiteral("[Codec]\r\nCodec0=A\r\nCodecPath0=codec\\setup."
                                        "sh\r\nCodec1=B\r\nCodecPath1=..\\outside.sh\r\n"
                                        "Codec2=C\r\nCodecPath2=%1\r\n");
    TestSupport::TempFolder outside;
    const QString absolute = outside.file(QStringLiteral("setup.sh"));
    Menu m(3, {}, rows.arg(absolute));
    m.disc.write(m.disc.file(QStringLiteral("Codec/Setup.sh")), "#!/bin/sh\n");
    m.disc.write(QFileInfo(m.disc.root()).absolutePath() + QStringLiteral("/outside.sh"), "x");
    TestSupport::writeBytes(absolute, "#!/bin/sh\n");
    for (int j = 0; j < 3; ++j)
        m.menu->installClicked(j);
    QFile::remove(QFileInfo(m.disc.root()).absolutePath() + QStringLiteral("/outside.sh"));
    EXPECT_EQ(m.desktop.programs, QStringList({m.disc.file(QStringLiteral("Codec/Setup.sh"))}));

    // A row without a path, or whose program is missing, runs nothing.
    Menu missing(3, {}, QStringLiteral("[Codec]\r\nCodec0=A\r\nCodecPath0=codec\\gone.sh\r\n"));
    for (int j = 0; j < 3; ++j)
        missing.menu->installClicked(j);
    EXPECT_TRUE(missing.desktop.programs.isEmpty());
}

namespace {

struct Window {
    explicit Window(bool media = false) {
        QList<MovieRecord> movies = TestDisc::movies(2);
        movies[1].discPath = QStringLiteral("movie\\clip.avi");
        disc.writeSettings(
            2, QStringLiteral("Trip"),
            QStringLiteral("[Codec]\r\nCodec0=ビデオ\r\nCodecPath0=codec\\setup.sh\r\n"));
        disc.writeMovieTable(movies);
        disc.writeThumbnails(QStringLiteral("Trip"), 1, 2);
        disc.writeVideo(QStringLiteral("movie/clip.avi"), TestMedia::path(TestMedia::AviMpeg4));
        disc.write(disc.file(QStringLiteral("codec/setup.sh")), "#!/bin/sh\n");
        TestSupport::writeText(disc.dataFile(QStringLiteral("data1.txt")),
                               QStringLiteral("一行目\r\n二行目\r\n"));
        MenuWindow::Options options;
        options.preview = media;
        options.media.nullAudio = true;
        options.factory = &MediaPreviewEngine::create;
        options.desktop = &desktop;
        display.modes = {FakeDisplay::mode(800, 600, 16, 1), FakeDisplay::mode(1024, 768, 32, 2)};
        display.screen = display.modes[1];
        options.playback.display = fakeDisplayFactory(display);
        options.playback.useDesktop = false;
        orvo = std::make_unique<Orvo>(disc.root(), QString(), nullptr, options);
        orvo->start();
        if (media)
            orvo->menu()->startPreview();
    }
    MenuWindow& w() { return *orvo->menu(); }

    TestDisc disc;
    RecordingDesktop desktop;
    FakeDisplayState display;
    std::unique_ptr<Orvo> orvo;
};

} // namespace

TEST(InfoPanelWindow, SettingsAndCodecTabs) {
    Window d;
    MenuWindow& w = d.w();
    EXPECT_FALSE(w.resolutionOption()->isEnabled());
    EXPECT_EQ(w.displayModeList()->count(), 0);
    w.tabs()->setCurrentIndex(MenuWindow::SettingsTab);
    EXPECT_TRUE(w.resolutionOption()->isEnabled());
    ASSERT_EQ(w.displayModeList()->count(), 2);
    EXPECT_EQ(w.displayModeList()->itemText(0), QStringLiteral("800 x 600 16 bit"));
    QTest::mouseClick(w.resolutionOption(), Qt::LeftButton);
    w.displayModeList()->setCurrentIndex(1);
    QTest::mouseClick(w.screenSaverOption(), Qt::LeftButton);
    EXPECT_EQ(w.menu().playbackDisplayMode(), 1);
    EXPECT_TRUE(w.menu().screenSaverOff());
    w.tabs()->setCurrentIndex(MenuWindow::MainTab);
    w.tabs()->setCurrentIndex(MenuWindow::SettingsTab);
    EXPECT_EQ(w.displayModeList()->count(), 2);
    EXPECT_EQ(w.displayModeList()->currentIndex(), 1);

    w.tabs()->setCurrentIndex(MenuWindow::CodecTab);
    EXPECT_EQ(w.codecLabel(0)->text(), QStringLiteral("ビデオ"));
    QTest::mouseClick(w.installButton(1), Qt::LeftButton); // an empty row
    QTest::mouseClick(w.installButton(0), Qt::LeftButton);
    EXPECT_EQ(d.desktop.programs, QStringList({d.disc.file(QStringLiteral("codec/setup.sh"))}));
}

TEST(InfoPanelWindow, AFourMebibyteTextShowsItsBeginning) {
    Window d;
    ASSERT_TRUE(d.disc.write(d.disc.dataFile(QStringLiteral("data1.txt")),
                             QByteArray("\x8f\xee\x95\xf1\0").repeated(1 << 20))); // 情報
    d.w().tabs()->setCurrentIndex(MenuWindow::InfoTab);
    QApplication::processEvents();
    const QString shown = d.w().infoLabel()->text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("情報")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("表示しています。）")));
    EXPECT_LE(shown.size(), MenuController::InfoTextLimit + 40);
}

TEST(InfoPanelWindow, OptionsWithARealAviClip) {
    Window d(true);
    MenuWindow& w = d.w();
    ASSERT_NE(w.player(), nullptr);
    w.tabs()->setCurrentIndex(MenuWindow::InfoTab);
    MovieGrid* grid = w.grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(0, 1)).center());
    EXPECT_EQ(w.infoLabel()->text(), QStringLiteral("一行目\n二行目"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return w.player()->openState() == MediaPlayer::Open; }, 10000));
    // The new stream has come: the tab still shows the movie's text.
    QTest::qWait(50);
    EXPECT_EQ(w.infoLabel()->text(), QStringLiteral("一行目\n二行目"));

    const QString expected =
        facts(320, 240, "00:03", 25, "FMP4") +
        QStringLiteral(" タイトル ：%1\n 製作者 ：%2\n 著作権 ：%3\n 情  報 ：%4\n")
            .arg(TestMedia::AviTitle, TestMedia::AviAuthor, TestMedia::AviCopyright,
                 TestMedia::AviComment);
    QTest::mouseClick(w.infoOption(1), Qt::LeftButton);
    EXPECT_EQ(w.infoLabel()->text(), expected);
    EXPECT_TRUE(w.infoOption(1)->isChecked());
    QTest::mouseClick(w.infoOption(1), Qt::LeftButton); // chosen again: still chosen
    EXPECT_TRUE(w.infoOption(1)->isChecked());
    EXPECT_EQ(w.infoLabel()->text(), expected);

    QTest::mouseClick(w.infoOption(2), Qt::LeftButton);
    EXPECT_FALSE(w.infoOption(1)->isChecked());
    EXPECT_TRUE(w.infoLabel()->text().startsWith(
        QStringLiteral(" サイズ ： %1Byte\n")
            .arg(QFileInfo(TestMedia::path(TestMedia::AviMpeg4)).size())));

    QTest::mouseClick(w.selectedPictureBox(), Qt::LeftButton);
    EXPECT_EQ(w.infoLabel()->text(), facts(320, 240, "00:03", 25, "FMP4"));
}
