#pragma once

#include "MenuController.h"
#include "PlaybackWindow.h"
#include "PreviewEngine.h"

#include <QWidget>

#include <array>
#include <memory>

class ControlBar;
class DesktopActions;
class MediaPlayer;
class MovieGrid;
class PictureBox;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QToolBar;
class ScreenSaverProbe;

// The menu: film strip of thumbnails, movie list with its play-list boxes, counter and
// toolbar, part strip, hover preview and the tab panel with the preview player. It shows what
// its MenuController holds and hands it the user's actions.
class MenuWindow : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool preview = true;    // make the preview player
        PreviewFactory factory; // how; none: the module next to the program
        PreviewOptions media{};
        // Where addresses, folders and installers open; none: the desktop's.
        DesktopActions* desktop = nullptr;
        // The full-screen playback window; without a video factory it plays through the
        // preview's engine. Its display backend also gives the settings tab its mode list.
        PlaybackWindow::Options playback;
    };

    // Tabs of the panel beside the list.
    enum Tab {
        MainTab = MenuController::MainTab,
        InfoTab = MenuController::InfoTab,
        SettingsTab = MenuController::SettingsTab,
        CodecTab = MenuController::CodecTab,
    };
    // Action buttons under the preview player.
    enum Action {
        FullScreenButton = MenuController::FullScreenAction,
        ControlsButton = MenuController::ControlsAction,
        WebButton = MenuController::WebAction,
        FolderButton = MenuController::FolderAction,
    };

    explicit MenuWindow(PlayerState& state, QWidget* parent = nullptr);
    MenuWindow(PlayerState& state, const Options& options, QWidget* parent = nullptr);
    ~MenuWindow() override;

    // Builds the menu from the loaded state: background, title, icon, web button, codec
    // names, list, thumbnails and toolbar. The preview player follows once the window is
    // on screen.
    void load(ScreenSaverProbe* screenSaver = nullptr);
    // Makes the preview player now (once); false when there is none.
    bool startPreview();

    MenuController& menu() { return m_menu; }
    // The preview player; null before it is made, or when it cannot start.
    MediaPlayer* player() const { return m_engine ? m_engine->mediaPlayer() : nullptr; }

    // The widgets, for tests and the accessibility tree.
    MovieGrid* grid() const { return m_grid; }
    PictureBox* thumbnailBox(int k) const { return m_thumbnails[k]; } // 1..13
    PictureBox* partBox(int k) const { return m_parts[k]; }           // 0..4
    PictureBox* hoverBox() const { return m_hover; }
    PictureBox* upperStrip() const { return m_upperStrip; }
    PictureBox* lowerStrip() const { return m_lowerStrip; }
    PictureBox* selectedPictureBox() const { return m_selectedPicture; }
    PictureBox* actionButton(int k) const { return m_actions[k]; }
    QCheckBox* playListBox(int i) const { return m_boxes[i]; } // 1..13
    QCheckBox* selectAllBox() const { return m_selectAll; }
    QCheckBox* hoverOption() const { return m_hoverOption; }
    QCheckBox* screenSaverOption() const { return m_screenSaverOption; }
    QCheckBox* resolutionOption() const { return m_resolutionOption; }
    QComboBox* displayModeList() const { return m_modeList; }
    QRadioButton* infoOption(int i) const { return m_infoOptions[i]; } // 0..2
    QPushButton* installButton(int j) const { return m_install[j]; }   // 0..2
    QSlider* speedSlider() const { return m_speed; }
    // Whether action button k shows its pressed look.
    bool actionPressedLook(int k) const;
    QLabel* counter() const { return m_counter; }
    QLabel* partTitleLabel() const { return m_partTitle; }
    QLabel* partTimeLabel() const { return m_partTime; }
    QLabel* infoLabel() const { return m_info; }
    QLabel* codecLabel(int j) const { return m_codecNames[j]; }
    QToolBar* toolbar() const { return m_toolbar; }
    QAction* toolbarAction(int button) const { return m_tools[button]; } // 1..12
    QTabWidget* tabs() const { return m_tabs; }
    // The video widget of the preview player, or null.
    QWidget* video() const { return m_engine ? m_engine->videoWidget() : nullptr; }
    // The preview's control bar, once the preview is made.
    ControlBar* controlBar() const { return m_controlBar; }
    // The full-screen playback window, once the full-screen button has made it.
    PlaybackWindow* playbackWindow() const { return m_playback.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    void buildTabs();
    void buildToolbar();
    void sync(unsigned what);
    void syncRows();
    void syncColumns();
    void syncSelection();
    void syncPlayList();
    void syncThumbnails();
    void syncParts();
    void syncHover();
    void syncToolbar();
    void syncInfo();
    void syncSettings();
    void syncActions();
    void openPlayback(int movie, int startSeconds);

    PlayerState& m_state;
    MenuController m_menu;
    Options m_options;
    bool m_previewTried = false;
    std::unique_ptr<PreviewEngine> m_engine;
    std::unique_ptr<DesktopActions> m_ownDesktop;
    std::unique_ptr<PlaybackWindow> m_playback; // goes before the engine that made its video

    PictureBox* m_upperStrip = nullptr;
    PictureBox* m_lowerStrip = nullptr;
    std::array<PictureBox*, MenuController::PageSize + 1> m_thumbnails{};
    std::array<PictureBox*, PartFile::PartCount> m_parts{};
    MovieGrid* m_grid = nullptr;
    std::array<QCheckBox*, MenuController::VisibleRows + 1> m_boxes{};
    QCheckBox* m_selectAll = nullptr;
    QLabel* m_counter = nullptr;
    QToolBar* m_toolbar = nullptr;
    std::array<QAction*, MenuController::ToolbarButtons + 1> m_tools{};
    QLabel* m_partTitle = nullptr;
    QLabel* m_partTime = nullptr;
    PictureBox* m_hover = nullptr;
    QTabWidget* m_tabs = nullptr;
    PictureBox* m_previewFrame = nullptr;
    QLabel* m_videoArea = nullptr; // the preview's place while it has no player
    ControlBar* m_controlBar = nullptr;
    std::array<PictureBox*, 4> m_actions{};
    QSlider* m_speed = nullptr;
    PictureBox* m_selectedPicture = nullptr;
    QLabel* m_info = nullptr;
    std::array<QRadioButton*, 3> m_infoOptions{};
    QCheckBox* m_hoverOption = nullptr;
    QCheckBox* m_screenSaverOption = nullptr;
    QCheckBox* m_resolutionOption = nullptr;
    QComboBox* m_modeList = nullptr;
    std::array<QLabel*, 3> m_codecNames{};
    std::array<QPushButton*, 3> m_install{};
};
