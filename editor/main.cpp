#include "EditorApp.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("bexel"));
    std::setlocale(LC_NUMERIC, "C"); // the media engine needs the C numeric locale
    EditorApp editor(QCoreApplication::applicationDirPath());
    QObject::connect(&editor, &EditorApp::quitRequested, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    app.setQuitOnLastWindowClosed(false);
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, [&editor, &app] {
        // The main window's close ends the editor.
        if (editor.context().ProjectOpened)
            app.quit();
    });
    editor.start();
    return app.exec();
}
