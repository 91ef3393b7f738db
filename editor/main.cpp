#include "AppStart.h"
#include "DiscBuild.h"
#include "DiscBurner.h"
#include "DiscImage.h"
#include "EditorApp.h"

#include <QApplication>

#include <clocale>
#include <cstdio>
#include <cstring>

namespace {

// --help and --version: printed without a display.
int printAbout(bool help) {
    QString text = QStringLiteral("bexel %1").arg(QStringLiteral(BEXEL_VERSION));
    if (help)
        text = QStringLiteral("使い方：bexel（メニューディスクのエディターを開きます）\n") +
               DiscBuild::commandUsage() + QLatin1Char('\n') + DiscImage::commandUsage() +
               QLatin1Char('\n') + DiscBurner::commandUsage() +
               QStringLiteral("\n使い方：bexel --help | --version");
    std::printf("%s\n", text.toLocal8Bit().constData());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
                      std::strcmp(argv[1], "--version") == 0)) {
        QCoreApplication app(argc, argv);
        return printAbout(std::strcmp(argv[1], "--version") != 0);
    }
    // The disc builds for scripts: no display needed, no window shown.
    if (argc >= 2 && std::strcmp(argv[1], "--build-disc") == 0) {
        QCoreApplication app(argc, argv);
        return DiscBuild::runCommand(QCoreApplication::arguments().mid(2));
    }
    if (argc >= 2 && std::strcmp(argv[1], "--build-image") == 0) {
        QCoreApplication app(argc, argv);
        return DiscImage::runCommand(QCoreApplication::arguments().mid(2));
    }
    if (argc >= 2 && std::strcmp(argv[1], "--burn") == 0) {
        QCoreApplication app(argc, argv);
        return DiscBurner::runCommand(QCoreApplication::arguments().mid(2));
    }
    AppStart::ensureRuntimeDir();
    AppStart::preferEglOnX11();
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
