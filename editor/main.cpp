#include "AppStart.h"
#include "Commands.h"
#include "DesktopDialogs.h"
#include "EditorApp.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv) {
    // The disc jobs for scripts: no display needed, no window shown.
    if (argc >= 2 && Commands::isCommand(QString::fromLocal8Bit(argv[1]))) {
        QCoreApplication app(argc, argv);
        return Commands::run(QCoreApplication::arguments().mid(1),
                             QCoreApplication::applicationDirPath());
    }
    AppStart::ensureRuntimeDir();
    AppStart::preferEglOnX11();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("bexel"));
    AppStart::loadQtTranslations(app);
    DesktopDialogs::install();
    std::setlocale(LC_NUMERIC, "C"); // the media engine needs the C numeric locale
    EditorApp editor(QCoreApplication::applicationDirPath());
    QObject::connect(&editor, &EditorApp::quitRequested, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    // The dialog closes while a project is handed to the main window: only the editor itself
    // decides when it ends.
    app.setQuitOnLastWindowClosed(false);
    editor.start();
    return app.exec();
}
