#pragma once

#include "DisplayBackend.h"
#include "PlayerState.h"
#include "ScreenSaver.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>

#include <array>
#include <memory>

class PlaybackPort;
namespace DisplayModes {
class Display;
}

// The options of the menu's settings tab that full-screen playback uses.
struct PlaybackOptions {
    bool screenSaverOff = false; // keep the screen saver off while playing full screen
    int displayMode = -1;        // entry of the display-mode list to switch to; -1 none
};

// Seconds rounded to the nearest whole second, halves to the even one (61.5 → 62,
// 62.5 → 62); a time that is not a number reads as 0.
int roundToWholeSeconds(double seconds);

// The full-screen playback window's state and behaviour: the movie shown and the moves to
// other movies, the control strip, the part panel, the pointer bands with the idle timer
// that hides controls, panel and pointer, the wheel, the display mode and the screen saver.
// The window shows what this class holds and hands it the user's actions; tests drive it
// without a window. Sizes are pixels.
class PlaybackController : public QObject {
    Q_OBJECT
public:
    // The control strip's template: six cells side by side, the normal look in the band
    // y 0..45 and the highlighted look of the same cells from y 47.
    static constexpr int Cells = 6;
    static constexpr int CellLeft = 2, CellWidth = 31, CellHeight = 46, HighlightTop = 47;
    enum Cell {
        BackCell = 0,
        PreviousMovieCell = 1,
        NextMovieCell = 2,
        BlankCell = 3,
        PreviousPartCell = 4,
        NextPartCell = 5,
    };
    static constexpr int StripHeight = 46; // the strip's top is 690 twips above the bottom
    static constexpr int BandSize = 47;    // the bottom and right bands, 705 twips
    static constexpr int PanelWidth = 160; // the part panel at the right
    static constexpr int IdleMilliseconds = 3000;
    static constexpr int WheelSeconds = 4;
    static constexpr int VolumeStep = 400;
    static constexpr int WheelNotch = 120; // one notch of a mouse wheel

    // What changed, for the window to show.
    enum Change : unsigned {
        Geometry = 1u << 0, // screen size, player width
        Strip = 1u << 1,
        Controls = 1u << 2,
        Panel = 1u << 3, // shown or hidden
        Parts = 1u << 4, // pictures and labels
        Pointer = 1u << 5,
        Movie = 1u << 6,
        Opened = 1u << 7,
        Everything = 0xFFFFu,
    };

    struct PartCell {
        QImage picture;
        QString label; // title + CR LF + duration text, or the title alone, or empty
        bool enabled = false;
    };

    // Where the controller reaches the desktop; an empty factory leaves that part alone.
    struct Platform {
        DisplayBackendFactory display;
        ScreenSaverInhibitorFactory screenSaver;
    };

    PlaybackController(PlayerState& state, Platform platform, QObject* parent = nullptr);
    // Closes first when open: the display mode and the screen saver are given back.
    ~PlaybackController() override;

    // The player the window plays into; may be none (nothing plays, the rest works).
    void setPlayer(PlaybackPort* player) { m_player = player; }
    PlaybackPort* player() const { return m_player; }
    void setOptions(const PlaybackOptions& options) { m_options = options; }
    const PlaybackOptions& options() const { return m_options; }
    // The strip's template picture (two bands of six cells).
    void setStripTemplate(const QImage& picture);
    // The screen's size when no display backend can tell it.
    void setFallbackScreenSize(QSize size) { m_fallbackScreen = size; }

    // Opens on movie `movie` from `startSeconds`: switches the display mode when one is
    // chosen, keeps the screen saver off when asked to, plays the movie's video from the start
    // position and fills the part panel. Playback-window state 1.
    void open(int movie, int startSeconds);
    // Gives the player the current movie's video from the start position (open() does, when
    // the player is set by then).
    void playCurrent();
    // Back to the menu: the start position becomes the player's position (whole seconds).
    void back();
    // Closes without touching the start position (the program ends). Gives the display mode
    // and the screen saver back, closes the file and emits closed().
    void close();
    bool isOpen() const { return m_open; }

    // User actions and player notifications.
    void stripPointerMoved(int x);
    void stripClicked(); // acts on the hovered cell
    void activateCell(int cell);
    void partClicked(int k);
    void videoPointerMoved(QPoint pos);
    void idleTimerFired();
    // A wheel turn of `amount` (Qt's angle delta; -120 = one notch towards the user).
    void wheel(int amount, bool shift);
    void togglePause();
    void endOfStream();
    void newStream();

    // What the window shows.
    PlayerState& state() { return m_state; }
    int currentMovie() const { return m_state.currentMovie; }
    qint16 windowState() const { return m_state.playbackWindow; }
    QSize screenSize() const { return m_screen; }
    int playerWidth() const { return m_playerWidth; }
    int hoveredCell() const { return m_hoveredCell; }
    int direction() const { return m_direction; }
    const QImage& strip() const { return m_strip; }
    const QImage& stripTemplate() const { return m_template; }
    bool controlsShown() const { return m_controlsShown; }
    bool panelShown() const { return m_panelShown; }
    bool pointerShown() const { return m_pointerShown; }
    const PartCell& part(int k) const { return m_parts[k]; } // 0..4
    // The display-mode object while the window is open.
    DisplayModes::Display* display() const { return m_display.get(); }
    bool screenSaverInhibited() const;
    QTimer& idleTimer() { return m_idleTimer; }

    // The movie's video file on the disc, or empty when it has none.
    QString videoFile(int movie) const;

signals:
    void changed(unsigned what);
    // The window has closed; `movie` is the current movie, `startSeconds` the start position
    // for the menu's next load of it.
    void closed(int movie, int startSeconds);

private:
    // Loads the first movie with a video from `from` on in the current direction.
    bool loadMovie(int from);
    void fillParts();
    void previousPart();
    void nextPart();
    void setControls(bool shown);
    void drawStrip();

    PlayerState& m_state;
    Platform m_platform;
    PlaybackOptions m_options;
    PlaybackPort* m_player = nullptr;
    std::unique_ptr<DisplayModes::Display> m_display;
    std::unique_ptr<ScreenSaverInhibitor> m_inhibitor;
    QTimer m_idleTimer;
    bool m_open = false;

    QSize m_screen;
    QSize m_fallbackScreen{1024, 768};
    int m_playerWidth = 0;
    int m_hoveredCell = 0;
    bool m_stripHovered = false; // the pointer has been over the strip since opening
    int m_direction = 1;
    int m_wheelRest = 0; // part of a notch not yet acted on
    QImage m_template;
    QImage m_strip;
    bool m_controlsShown = false;
    bool m_panelShown = false;
    bool m_pointerShown = true;
    std::array<PartCell, PartFile::PartCount> m_parts{};
};
