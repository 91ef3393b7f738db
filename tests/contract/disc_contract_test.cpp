#include "DiscContract.h"
#include "FakePreview.h"
#include "InfoText.h"
#include "MenuController.h"
#include "MenuData.h"
#include "PartFile.h"
#include "PlayerState.h"
#include "TestSupport.h"
#include "TextCodec.h"
#include "clsIniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Titles the editor stores as typed, and one with a character CP932 cannot hold.
QString titleOf(int n) {
    switch (n % 4) {
    case 0:
        return QStringLiteral("旅行～%1 ①").arg(n);
    case 1:
        return QStringLiteral("髙橋さんの動画 %1").arg(n);
    case 2:
        return QStringLiteral("Tom의 휴가 %1").arg(n); // Hangul: the editor warns, "?" is stored
    default:
        return QStringLiteral("Movie %1").arg(n);
    }
}

struct Project {
    Project() {
        QDir().mkpath(folder.file(QStringLiteral("data")));
        const QString defDir = QStringLiteral("Trip");
        Disc::writeTitleKeys(DiscFolder(folder.path(), {}), QStringLiteral("x"),
                             QStringLiteral("1"), &defDir);
    }
    QString path() const { return folder.path() + QLatin1Char('/'); }
    TestSupport::TempFolder folder;
};

} // namespace

TEST(DiscContract, WhatTheEditorSavesThePlayerReads) {
    Project project;
    MenuSettings settings = MenuData::startValues();
    settings.menuTitle = QStringLiteral("家族の記録～2026");
    settings.url = QStringLiteral("https://example.com/家族");
    settings.codecName[1] = QStringLiteral("Xvid");
    settings.codecPath[1] = QStringLiteral("\\codec\\xvid.exe");
    settings.shellCaption[2] = QStringLiteral("説明書");
    settings.shellCommand[2] = QStringLiteral("docs\\readme.txt");
    settings.icon = QStringLiteral("disc.ico");

    QList<MovieRecord> movies;
    for (int n = 1; n <= MovieTable::MaxMovies; ++n) {
        MovieRecord m;
        m.title = titleOf(n);
        m.time = 60.5f * static_cast<float>(n);
        m.size = QStringLiteral("1920ｘ1080");
        m.discPath = QStringLiteral("\\movies\\%1.mp4").arg(n);
        m.source = n % 4 == 2 ? QStringLiteral("/home/user/한국 여행/%1.mp4").arg(n)
                              : QStringLiteral("/home/user/ビデオ/%1.mp4").arg(n);
        movies << m;
    }
    ASSERT_TRUE(MenuData::SaveProject(project.path(), settings, movies).ok);

    // The chapter tab's files of movie 5.
    const QList<PartRecord> parts = {{QStringLiteral("オープニング①"), 0.0f, {}},
                                     {QStringLiteral("本編"), 12.5f, QStringLiteral("part5-2.jpg")},
                                     {},
                                     {QStringLiteral("髙い山"), 3600.0f, {}},
                                     {QStringLiteral("End"), 5000.25f, {}}};
    const QString data = project.path() + QStringLiteral("data/");
    ASSERT_TRUE(PartFile::writeFile(data + Disc::partFile(5), parts).ok);
    const QString info = QStringLiteral("撮影：髙橋\n場所：富士山～河口湖");
    ASSERT_TRUE(InfoText::write(data + Disc::infoTextFile(5), info).ok);

    PlayerState state;
    state.load(DiscFolder(project.path(), {}));
    const Disc::MenuSettings& read = state.settings;
    EXPECT_EQ(read.menuTitle, settings.menuTitle);
    EXPECT_EQ(read.url, settings.url);
    EXPECT_EQ(read.defDir, QStringLiteral("Trip"));
    EXPECT_EQ(state.movieCount, MovieTable::MaxMovies);
    EXPECT_EQ(read.codecName[0], QStringLiteral("DivX Install"));
    EXPECT_EQ(read.codecName[1], QStringLiteral("Xvid"));
    EXPECT_EQ(read.codecPath[1], QStringLiteral("codec\\xvid.exe")); // the save drops one "\"
    EXPECT_EQ(read.shellCaption[2], QStringLiteral("説明書"));
    EXPECT_EQ(read.shellCommand[2], QStringLiteral("docs\\readme.txt"));
    EXPECT_EQ(state.iconFile, project.path() + QStringLiteral("disc.ico"));
    ASSERT_EQ(state.movies.size(), MovieTable::MaxMovies + 1);
    for (int n = 1; n <= MovieTable::MaxMovies; ++n) {
        const MovieRecord& m = state.movies[n];
        // What CP932 holds comes back as typed; what it cannot hold comes back as the editor
        // warned it would be stored.
        EXPECT_EQ(m.title, TextCodec::asStored(titleOf(n))) << n;
        if (n % 4 != 2)
            EXPECT_EQ(m.title, titleOf(n)) << n;
        else
            EXPECT_EQ(m.title, QStringLiteral("Tom? ?? %1").arg(n));
        EXPECT_FLOAT_EQ(m.time, 60.5f * static_cast<float>(n));
        EXPECT_EQ(m.size, QStringLiteral("1920ｘ1080"));
        EXPECT_EQ(m.discPath, QStringLiteral("movies\\%1.mp4").arg(n));
    }

    // The player's menu on movie 5: its parts and its information text.
    MenuController menu(state);
    FakePreview preview;
    menu.setPreview(&preview);
    menu.start();
    menu.setInfoMode(MenuController::InfoTab);
    menu.gridClicked(5);
    for (int k = 0; k < PartFile::PartCount; ++k) {
        EXPECT_EQ(state.parts[k].title, parts[k].title) << k;
        EXPECT_FLOAT_EQ(state.parts[k].time, parts[k].time) << k;
        EXPECT_EQ(state.parts[k].picture, parts[k].picture) << k;
    }
    EXPECT_EQ(menu.infoText().split(QRegularExpression(QStringLiteral("\r?\n"))),
              info.split(QLatin1Char('\n')));

    // The movie table holds what CP932 can of a source path; the editor's own load gives the
    // paths back exactly, Hangul and all.
    EXPECT_EQ(state.movies[6].source, QStringLiteral("/home/user/?? ?\?/6.mp4"));
    const LoadedProject back = MenuData::load(project.path());
    ASSERT_EQ(back.records.size(), MovieTable::RecordCount);
    for (int n = 1; n <= MovieTable::MaxMovies; ++n)
        EXPECT_EQ(back.records[n].source, movies[n - 1].source) << n;
}

// A settings file linked out of the disc counts as missing for both programs: neither reads
// (nor writes) the program's own settings file beside it instead.
TEST(DiscContract, ASettingsFileLinkedOutOfTheDiscIsMissingNotAnotherFile) {
    Project project;
    const QString own = clsIniFile::defaultPath();
    ASSERT_FALSE(QFileInfo::exists(own));
    ASSERT_TRUE(TestSupport::writeBytes(
        own, "[Title]\r\nTitle=beside the program\r\nFileNum=9\r\n[autorun]\r\nicon=own.ico\r\n"));
    TestSupport::TempFolder outside;
    ASSERT_TRUE(TestSupport::writeBytes(outside.file(QStringLiteral("x.ini")),
                                        "[Title]\r\nFileNum=5\r\n[autorun]\r\nicon=x.ico\r\n"));
    QFile::remove(project.folder.file(QStringLiteral("data/Movie.ini")));
    ASSERT_TRUE(QFile::link(outside.file(QStringLiteral("x.ini")),
                            project.folder.file(QStringLiteral("data/Movie.ini"))));
    ASSERT_TRUE(QFile::link(outside.file(QStringLiteral("x.ini")),
                            project.folder.file(QStringLiteral("autorun.inf"))));
    const DiscFolder disc(project.path(), {});
    const MenuSettings read = Disc::readSettings(disc, QStringLiteral("0"));
    EXPECT_FALSE(Disc::writeIcon(disc, QStringLiteral("disc.ico")).ok);
    EXPECT_FALSE(Disc::writeTitleKeys(disc, QStringLiteral("t"), QStringLiteral("2")).ok);
    const QByteArray ownAfter = TestSupport::readBytes(own);
    QFile::remove(own);
    EXPECT_EQ(read.fileNum, 1);
    EXPECT_TRUE(read.menuTitle.isEmpty());
    EXPECT_TRUE(read.icon.isEmpty());
    EXPECT_FALSE(ownAfter.contains("disc.ico"));
    EXPECT_EQ(TestSupport::readBytes(outside.file(QStringLiteral("x.ini"))),
              "[Title]\r\nFileNum=5\r\n[autorun]\r\nicon=x.ico\r\n");
}
