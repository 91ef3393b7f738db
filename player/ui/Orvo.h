#pragma once

#include "MenuWindow.h"
#include "PlayerState.h"
#include "ScreenSaver.h"
#include "SplashWindow.h"

#include <QPointer>

#include <memory>

// The player from its start to the menu on screen: finds the data folder, shows the splash
// while the menu loads, then the menu.
class Orvo {
public:
    // `programFolder` is the folder of the running program; `commandLine` names a subfolder
    // of its data folder, or is empty.
    Orvo(const QString& programFolder, const QString& commandLine,
         std::unique_ptr<ScreenSaverProbe> screenSaver,
         const MenuWindow::Options& options = MenuWindow::Options{});
    ~Orvo();
    Orvo(const Orvo&) = delete;
    Orvo& operator=(const Orvo&) = delete;

    void start();

    PlayerState& state() { return m_state; }
    MenuWindow* menu() const { return m_menu.get(); }
    // The splash while it is open.
    SplashWindow* splash() const { return m_splash.data(); }

private:
    void showMenu();

    DiscFolder m_disc;
    std::unique_ptr<ScreenSaverProbe> m_screenSaver;
    MenuWindow::Options m_options;
    PlayerState m_state;
    std::unique_ptr<MenuWindow> m_menu;
    QPointer<SplashWindow> m_splash;
};
