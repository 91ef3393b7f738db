#pragma once

#include "PlaybackController.h"
#include "PlaybackVideo.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class ControlBar;
class PictureBox;
class QAbstractButton;
class QLabel;

// The full-screen playback window: its own media player over the whole screen, the control
// strip at the bottom and the part panel at the right, shown while the pointer is near them.
// It shows what its PlaybackController holds and hands it the user's actions.
//
// The menu makes one, hides itself and calls open(); on closed() it shows itself again and
// applies the start position at its next load of the movie.
class PlaybackWindow : public QWidget {
    Q_OBJECT
public:
    // Makes the player and its video widget (the preview module's engine makes them); null
    // or an empty function: the window plays nothing.
    using VideoFactory = std::function<std::unique_ptr<PlaybackVideo>(QWidget* parent)>;

    struct Options {
        VideoFactory video;
        // Empty: the desktop's (XRandR, the session bus); tests give fakes.
        DisplayBackendFactory display;
        ScreenSaverInhibitorFactory screenSaver;
        bool useDesktop = true; // with empty factories, use the desktop's; false: none
    };

    PlaybackWindow(PlayerState& state, Options options, QWidget* parent = nullptr);
    ~PlaybackWindow() override;

    // Full screen on movie `movie` from `startSeconds` seconds.
    void open(int movie, int startSeconds, const PlaybackOptions& options = {});

    PlaybackController& controller() { return m_controller; }
    PlaybackVideo* video() const { return m_video.get(); }
    PictureBox* stripBox() const { return m_strip; }
    // The strip's cell `cell` (PlaybackController::Cell) as a button; null for the blank one.
    QAbstractButton* stripCell(int cell) const { return m_stripCells[cell]; }
    PictureBox* partBox(int k) const { return m_partPictures[k]; }
    QLabel* partLabel(int k) const { return m_partLabels[k]; }
    QWidget* panel() const { return m_panel; }
    ControlBar* controlBar() const { return m_controlBar; }

signals:
    void closed(int movie, int startSeconds);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void sync(unsigned what);
    void layOut();

    PlaybackController m_controller;
    Options m_options;
    std::unique_ptr<PlaybackVideo> m_video;
    PictureBox* m_strip = nullptr;
    std::array<QAbstractButton*, PlaybackController::Cells> m_stripCells{};
    ControlBar* m_controlBar = nullptr;
    QWidget* m_panel = nullptr;
    std::array<PictureBox*, PartFile::PartCount> m_partPictures{};
    std::array<QLabel*, PartFile::PartCount> m_partLabels{};
};
