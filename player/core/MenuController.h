#pragma once

#include "DisplayBackend.h"
#include "PlayerState.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class DesktopActions;
class PreviewPort;
class ScreenSaverProbe;

// The menu: which movie is current, which page of thumbnails is shown, the grid's rows,
// columns and scrolling, the play-list boxes, the part strip and the hover preview. The menu
// window shows what this class holds and forwards the user's actions to it; tests drive it
// without a window.
class MenuController : public QObject {
    Q_OBJECT
public:
    static constexpr int PageSize = 13;    // thumbnails per page
    static constexpr int VisibleRows = 13; // grid rows on screen below the header
    static constexpr int ToolbarButtons = 12;
    static constexpr int SelectAllLimit = 70; // the select-all box covers movies 1 to 70
    // The information panel shows at most this many characters of a text, then says it cut it.
    static constexpr int InfoTextLimit = 10000;

    // Toolbar buttons 1..12 and what they do.
    enum class ToolKey { Down, Up, None, N1, N2, N3, N4, N5, Time, Size, Codec };
    static ToolKey toolKey(int button);

    // Column widths in twips.
    static constexpr int BlankColumn = 250, TimeColumn = 700, SizeColumn = 890;
    static constexpr int TitleColumn = 3880, TitleColumnScrolled = 3680;

    // Hover box tops in twips: beside the thumbnails, and beside the part strip.
    static constexpr int HoverTopThumbnails = 1080, HoverTopParts = 4080;

    // What changed, for the window to show.
    enum Change : unsigned {
        Counter = 1u << 0,
        Selection = 1u << 1, // current grid row, its highlight, the top row
        Thumbnails = 1u << 2,
        Parts = 1u << 3,
        Columns = 1u << 4,
        PlayList = 1u << 5,
        Hover = 1u << 6,
        Toolbar = 1u << 7,
        Info = 1u << 8,
        SelectedPicture = 1u << 9,
        Rows = 1u << 10,     // grid rows and their texts
        Settings = 1u << 11, // the settings tab: its options and the display-mode list
        Actions = 1u << 12,  // the action buttons' pressed look, the preview's controls
        Everything = 0xFFFFu,
    };

    // A thumbnail or part picture with its tool tip.
    struct Slot {
        QImage picture;
        QString toolTip;
        bool enabled = true;
    };
    struct Box {
        bool checked = false;
        bool enabled = false;
    };

    // The action buttons under the preview player.
    enum Action { FullScreenAction = 0, ControlsAction = 1, WebAction = 2, FolderAction = 3 };
    static constexpr int ActionCount = 4;
    // The speed slider's positions; 0 is normal speed.
    static constexpr int SlowestSpeed = -4, FastestSpeed = 4;
    // The information options "Ⅰ", "Ⅱ", "Ⅲ".
    enum InfoOption { NoInfoOption = -1, InfoTextOption = 0, TagsOption = 1, FileOption = 2 };
    // Tabs of the panel beside the list.
    enum Tab { MainTab = 0, InfoTab = 1, SettingsTab = 2, CodecTab = 3 };

    explicit MenuController(PlayerState& state, QObject* parent = nullptr);

    // The preview player the menu loads movies into; may be none. Its notifications come to
    // this menu while it is set.
    void setPreview(PreviewPort* preview);
    // Where web addresses, files and installers are opened; none: nothing opens.
    void setDesktop(DesktopActions* desktop) { m_desktop = desktop; }
    // The display whose modes the settings tab lists; none: the list stays empty.
    void setDisplayBackend(DisplayBackendFactory factory) { m_displayBackend = std::move(factory); }
    PreviewPort* preview() const { return m_preview; }

    // Fills the menu from the loaded state: grid, first page of thumbnails, play-list boxes,
    // toolbar, counter; records the screen saver's state (none given: not active).
    void start(ScreenSaverProbe* screenSaver = nullptr);

    PlayerState& state() { return m_state; }
    const PlayerState& state() const { return m_state; }
    int movieCount() const { return m_state.movieCount; }
    int currentMovie() const { return m_state.currentMovie; }

    // Grid.
    int rowCount() const;                        // with the header row 0
    QString cellText(int row, int column) const; // columns 1 title, 2 time, 3 size, 4 path
    int columnWidth(int column) const;           // twips
    bool timeShown() const { return m_timeShown; }
    bool sizeShown() const { return m_sizeShown; }
    int topRow() const { return m_topRow; }
    int maxTopRow() const;
    int gridRow() const { return m_gridRow; }
    bool rowHighlighted() const { return m_highlighted; }

    // The position counter's text: set at start-up, by "down", "up" and grid clicks.
    const QString& counterText() const { return m_counterText; }
    int shownPage() const { return m_shownPage; }
    int extraPages() const;
    bool toolbarEnabled(int button) const;
    bool toolbarPressed(int button) const;

    const Slot& thumbnail(int k) const; // 1..13
    const Slot& part(int k) const;      // 0..4
    const QImage& selectedPicture() const { return m_selectedPicture; }
    Box playListBox(int i) const; // 1..13

    bool hoverEnabled() const { return m_hoverEnabled; }
    bool hoverVisible() const { return m_hoverVisible; }
    int hoverTop() const { return m_hoverTop; }
    const QImage& hoverPicture() const { return m_hoverPicture; }
    const QString& partTitleText() const { return m_partTitle; }
    const QString& partTimeText() const { return m_partTime; }

    int infoMode() const { return m_infoMode; }
    const QString& infoText() const { return m_infoText; }
    int infoOption() const { return m_infoOption; }

    // The settings tab.
    bool screenSaverOff() const { return m_screenSaverOff; }
    bool resolutionAvailable() const { return m_resolutionAvailable; }
    bool resolutionChosen() const { return m_resolutionChosen; }
    const QStringList& displayModes() const { return m_modeTexts; }
    int displayModeIndex() const { return m_modeIndex; }
    // "800 x 600 16 bit", and " 60 Hz" after it when the rate is known.
    static QString modeText(int width, int height, int bits, int hertz = 0);
    // The mode the playback window switches to: the chosen list entry while the resolution
    // option is ticked, else -1 (the screen as it is).
    int playbackDisplayMode() const;

    // The action buttons and the speed slider.
    bool actionPressed(int k) const;
    static double speedRate(int position);

    bool screenSaverWasActive() const { return m_screenSaverWasActive; }
    bool keyDown(int keyCode) const;

    // The video file of movie m on the disc (the path as found), or empty for none.
    QString videoFile(int movie) const;

    // User actions.
    void toolbarClicked(int button);
    void gridClicked(int row);
    void gridScrolled(int topRow);
    void thumbnailClicked(int k);
    void thumbnailDoubleClicked(int k);
    void partClicked(int k);
    void pointerOverThumbnail(int k);
    void pointerOverPart(int k);
    void pointerOverBackground();
    void playListBoxClicked(int i, bool checked);
    void selectAllClicked(bool checked);
    void setInfoMode(int mode);
    void setHoverEnabled(bool enabled);
    void keyPressed(int keyCode);
    void keyReleased(int keyCode);

    // Loads the current movie: its video into the preview, its parts into the strip.
    void tplay();

    // The information panel.
    void infoOptionClicked(int option);
    void selectedPictureClicked();
    // The settings tab.
    void setScreenSaverOff(bool off);
    void setResolutionChosen(bool chosen);
    void setDisplayModeIndex(int index);
    // The codec tab's "Install" button j (0..2).
    void installClicked(int j);
    // The action buttons: mouse down and up change their look, a click acts.
    void actionMouse(int k, bool down);
    void actionClicked(int k);
    void speedChanged(int position);
    // The preview player's notifications.
    void previewNewStream();
    void previewEnded();
    // `MediaPosition`: the preview's position in seconds.
    void MediaPosition(double seconds);
    // The playback window has closed: the menu is back with the movie and start position
    // it left.
    void playbackClosed(int movie, int startSeconds);

signals:
    void changed(unsigned what);
    // The full-screen button: the playback window opens for this movie at this second.
    void fullScreenRequested(int movie, int startSeconds);
    // Alt+Enter while the playback window has just opened: the menu comes back.
    void mainWindowRequested();

private:
    void selectRow();
    void showPage(int page);
    void fillThumbnail(int k, int movie, bool tooltipWhenMissing);
    void loadParts();
    void takeSelectedPicture();
    void refreshInfo();
    void setInfoText(const QString& text);
    static QString readInfoText(const QString& file);
    bool previewFileExists() const;
    void fillDisplayModes();
    void fullScreen();
    void toggleControls();
    void openWeb();
    void openFolder();
    void hideHover();
    bool previewIdle() const;
    void emitChanged(unsigned what) { emit changed(what); }
    int pageOf(int movie) const { return (movie - 1) / PageSize; }
    void setCurrent(int movie);
    void setTopRow(int row);
    void updateCounter();

    PlayerState& m_state;
    PreviewPort* m_preview = nullptr;

    int m_topRow = 1;
    int m_gridRow = 1;
    bool m_highlighted = false;
    bool m_timeShown = true;
    bool m_sizeShown = true;
    int m_titleWidth = TitleColumn;
    int m_timeWidth = TimeColumn;
    int m_sizeWidth = SizeColumn;
    int m_shownPage = 0;
    QString m_counterText;
    std::array<bool, ToolbarButtons + 1> m_toolbarEnabled{};
    std::array<Slot, PageSize + 1> m_thumbnails{};
    std::array<Slot, PartFile::PartCount> m_parts{};
    QImage m_selectedPicture;

    bool m_hoverEnabled = true;
    bool m_hoverVisible = false;
    int m_hoverTop = HoverTopThumbnails;
    QImage m_hoverPicture;
    int m_lastThumbnail = 0; // 0 = none
    int m_lastPart = -1;     // -1 = none
    QString m_partTitle;
    QString m_partTime;

    int m_infoMode = 0;
    QString m_infoText;
    int m_infoOption = NoInfoOption;

    DesktopActions* m_desktop = nullptr;
    DisplayBackendFactory m_displayBackend;
    bool m_screenSaverOff = false;
    bool m_resolutionAvailable = false;
    bool m_resolutionChosen = false;
    QStringList m_modeTexts;
    int m_modeIndex = -1;
    std::array<bool, ActionCount> m_actionDown{};

    bool m_screenSaverWasActive = false;
    std::array<bool, 256> m_keys{};
};
