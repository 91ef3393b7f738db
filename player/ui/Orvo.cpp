#include "Orvo.h"

#include "DiscContract.h"
#include "FileUtil.h"
#include "Picture.h"
#include "ScreenSaver.h"
#include "SplashWindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

Orvo::Orvo(const QString& programFolder, const QString& commandLine,
           std::unique_ptr<ScreenSaverProbe> screenSaver, const MenuWindow::Options& options)
    : m_disc(programFolder, commandLine), m_screenSaver(std::move(screenSaver)),
      m_options(options) {}

Orvo::~Orvo() {
    if (m_splash)
        delete m_splash.data();
}

void Orvo::start() {
    // A splash picture that cannot be read is no splash; one larger than the screen is scaled
    // to fit it, in its shape, as it is read.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QImage picture = Picture::load(
        m_disc.dataFile(Disc::skinFolder() + QLatin1Char('/') + Disc::splashPicture()),
        screen ? screen->availableSize() : QSize(1920, 1080), Qt::KeepAspectRatio);
    if (picture.isNull()) {
        showMenu();
        return;
    }
    m_splash = new SplashWindow(picture);
    m_splash->show();
    m_splash->raise();
    QCoreApplication::processEvents();
    showMenu();
    if (m_splash) {
        m_splash->raise();
        m_splash->activateWindow();
        m_splash->startTimer();
    }
}

void Orvo::showMenu() {
    m_state.load(m_disc);
    m_menu = std::make_unique<MenuWindow>(m_state, m_options);
    m_menu->load(m_screenSaver.get());
    m_menu->show();
}
