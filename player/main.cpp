#include "AppStart.h"
#include "DesktopScreenSaver.h"
#include "DiscContract.h"
#include "Display.h"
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
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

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

// A disc built with the runtime carries a Japanese font beside the player: a bare system has
// none, and every character would be an empty box. Without the folder nothing is loaded.
// Returns the families loaded.
QStringList loadRuntimeFonts() {
    const QDir fonts(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                     Disc::runtimeFonts());
    QStringList families;
    for (const QFileInfo& font : fonts.entryInfoList(QDir::Files))
        families << QFontDatabase::applicationFontFamilies(
            QFontDatabase::addApplicationFont(font.filePath()));
    return families;
}

} // namespace

int main(int argc, char** argv) {
    AppStart::ensureRuntimeDir();
    AppStart::preferEglOnX11();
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
        if (chosen.isEmpty())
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
    return app.exec();
}
