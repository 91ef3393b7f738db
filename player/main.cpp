#include "AppStart.h"
#include "DesktopScreenSaver.h"
#include "DiscContract.h"
#include "Display.h"
#include "MenuWindow.h"
#include "Orvo.h"
#include "StartFolder.h"
#include "TestReport.h"
#ifdef Q_OS_WIN
#include "WinStart.h"
#else
#include "QuitOnSignal.h"
#endif

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

// Beside the runtime's fonts, made by scripts/make-runtime.sh.
constexpr char RuntimeFontConfig[] = "fonts.conf";

// For the start-up benchmark: once the menu has been painted, prints the time (the system's
// monotonic clock, nanoseconds) and ends the program.
class QuitWhenPainted : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::printf("shown %lld\n",
                        static_cast<long long>(
                            std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }
};

// For the test of a disc in a bare system (ORVO_PLAY_ALL): once the preview player is up, prints
// the size of every thumbnail's picture, then plays every movie of the menu in turn, as a user
// would with the play list's 全選択 and a double click on the first thumbnail. The preview
// module reports each movie that plays.
void playAllMovies(MenuWindow* menu) {
    auto* wait = new QTimer(menu);
    wait->setInterval(100);
    QObject::connect(wait, &QTimer::timeout, menu, [menu, wait] {
        if (!menu->player())
            return;
        wait->stop();
        MenuController& controller = menu->menu();
        for (int k = 1; k <= std::min(controller.movieCount(), MenuController::PageSize); ++k) {
            const QImage& picture = controller.thumbnail(k).picture;
            std::printf("thumbnail %d %dx%d\n", k, picture.width(), picture.height());
        }
        std::fflush(stdout);
        controller.selectAllClicked(true);
        controller.thumbnailDoubleClicked(1);
    });
    wait->start();
}

// A disc built with the runtime carries a Japanese font beside the player: a bare system has
// none, and every character would be an empty box. Without the folder nothing is loaded.
// Returns the families loaded.
QStringList loadRuntimeFonts() {
    const QDir fonts(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                     Disc::runtimeFonts());
    QStringList families;
    for (const QFileInfo& font : fonts.entryInfoList(QDir::Files))
        if (font.fileName() != QLatin1String(RuntimeFontConfig))
            families << QFontDatabase::applicationFontFamilies(
                QFontDatabase::addApplicationFont(font.filePath()));
    return families;
}

// A bare system has no fontconfig configuration, and fontconfig then finds no font at all,
// not even the runtime's: the runtime's own configuration (which also reads the system's where
// there is one) is used unless the user names another. Before anything asks fontconfig.
// (Windows has no fontconfig.)
void useRuntimeFontConfig() {
#ifndef Q_OS_WIN
    if (qEnvironmentVariableIsSet("FONTCONFIG_FILE"))
        return;
    const QFileInfo program(QStringLiteral("/proc/self/exe"));
    const QFileInfo config(
        QDir(QFileInfo(program.canonicalFilePath()).absolutePath())
            .filePath(Disc::runtimeFonts() + QLatin1Char('/') + QLatin1String(RuntimeFontConfig)));
    if (config.isFile())
        qputenv("FONTCONFIG_FILE", QFile::encodeName(config.absoluteFilePath()));
#endif
}

} // namespace

int main(int argc, char** argv) {
    AppStart::ensureRuntimeDir();
    AppStart::preferEglOnX11();
    useRuntimeFontConfig();
    QApplication app(argc, argv);
#ifndef Q_OS_WIN
    // Asked to stop, the player ends as after closing its window. (Windows asks a program to
    // end by closing its windows.)
    QuitOnSignal quitOnSignal;
#endif
    // Ending on an error or through exit(), the player still gives the display back the mode
    // it had.
    std::set_terminate([] {
        DisplayModes::Display::releaseAll();
        std::abort();
    });
    std::atexit([] { DisplayModes::Display::releaseAll(); }); // exit() from deep inside
    AppStart::loadQtTranslations(app);
    const QStringList discFonts = loadRuntimeFonts();
#ifdef Q_OS_WIN
    WinStart::useMenuStyle();
    WinStart::useJapaneseUiFont(discFonts);
#else
    Q_UNUSED(discFonts);
#endif
    StartFolder start = findStartFolder(QCoreApplication::applicationDirPath(),
                                        QCoreApplication::arguments().mid(1));
    if (!start.hasData && start.commandLine.isEmpty()) {
        // Started from the desktop's menu, not from a disc: ask which disc folder to play.
        const QString chosen = QFileDialog::getExistingDirectory(
            nullptr, QStringLiteral("再生するディスクのフォルダを選んでください"));
#ifdef Q_OS_WIN
        if (chosen.isEmpty())
#else
        if (chosen.isEmpty() || quitOnSignal.received())
#endif
            return 0;
        start = findStartFolder(QCoreApplication::applicationDirPath(), {chosen});
        if (!start.hasData)
            start = {chosen, QString(), false};
    }
    Orvo orvo(start.discFolder, start.commandLine, makeDesktopScreenSaverProbe());
    orvo.start();
    TestReport::install(orvo.menu());
    if (qEnvironmentVariableIsSet("ORVO_QUIT_WHEN_SHOWN") && orvo.menu())
        orvo.menu()->installEventFilter(new QuitWhenPainted(&app));
    if (qEnvironmentVariableIsSet("ORVO_PLAY_ALL") && orvo.menu())
        playAllMovies(orvo.menu());
    return app.exec();
}
