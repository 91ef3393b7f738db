#include "AppStart.h"
#include "EditorApp.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv) {
    AppStart::ensureRuntimeDir();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("bexel"));
    AppStart::loadQtTranslations(app);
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
