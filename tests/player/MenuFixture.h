#pragma once

#include "DesktopActions.h"
#include "FakePreview.h"
#include "MenuController.h"
#include "TestDisc.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <memory>

// Records what the menu asks the desktop to open or start.
class RecordingDesktop final : public DesktopActions {
public:
    bool openUrl(const QUrl& url) override {
        urls << url;
        return true;
    }
    bool startProgram(const QString& program) override {
        programs << program;
        return true;
    }
    QList<QUrl> urls;
    QStringList programs;
};

// A started menu over a disc of `count` movies titled "Movie i", with a few bytes as the
// videos "movie\m{i}.mp4" of the movies listed, `more` lines in Movie.ini, a fake preview and
// a recording desktop.
struct MenuFixture {
    explicit MenuFixture(int count = 3, const QList<int>& videos = {}, const QString& more = {}) {
        disc.writeSettings(count, QStringLiteral("Trip"), more);
        disc.writeMovieTable(TestDisc::movies(count));
        disc.writeThumbnails(QStringLiteral("Trip"), 1, count);
        for (int m : videos)
            disc.writeVideo(QStringLiteral("movie/m%1.mp4").arg(m));
        state.load(DiscFolder(disc.root(), {}));
        menu = std::make_unique<MenuController>(state);
        menu->setPreview(&preview);
        menu->setDesktop(&desktop);
        menu->start();
    }
    QString video(int m) const { return disc.file(QStringLiteral("movie/m%1.mp4").arg(m)); }
    // Gives the preview a file on the disc, as a click on its movie would.
    QString loadFile(const QString& relative, const QByteArray& bytes) {
        disc.write(disc.file(relative), bytes);
        preview.load(disc.file(relative));
        return disc.file(relative);
    }

    TestDisc disc;
    PlayerState state;
    FakePreview preview;
    RecordingDesktop desktop;
    std::unique_ptr<MenuController> menu;
};
