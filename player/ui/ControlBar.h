#pragma once

#include <QTimer>
#include <QWidget>

class MediaTransport;
class QLabel;
class QSlider;
class QToolButton;

// The player's own control bar, drawn over the video: play and pause, the position bar, the
// time and the volume. It works through the player's transport only, so the preview and the
// full-screen window show the same bar whatever media engine plays. While shown it reads the
// player a few times a second; a click on the position bar seeks there, a drag follows the
// pointer.
class ControlBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int RefreshMilliseconds = 250;
    static constexpr int VolumeSteps = 100; // the volume bar's range: 0 silent .. 100 loudest

    // Wide: one row. Narrow (the menu's preview): the position bar above the buttons.
    enum class Shape { Wide, Narrow };
    explicit ControlBar(Shape shape, QWidget* parent = nullptr);
    // Its height in the given shape.
    static int heightFor(Shape shape) { return shape == Shape::Wide ? 30 : 46; }

    // The player the bar works; null leaves the bar empty and without effect.
    void setTransport(MediaTransport* transport);
    MediaTransport* transport() const { return m_transport; }
    // Reads the player again now (the bar does so by itself while shown).
    void refresh();

    // The volume bar's value for a volume in hundredths of a decibel, and back.
    static int volumeStep(int hundredthsOfDb);
    static int volumeFromStep(int step);

    QToolButton* playButton() const { return m_play; }
    QSlider* positionBar() const { return m_position; }
    QLabel* timeLabel() const { return m_time; }
    QSlider* volumeBar() const { return m_volume; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void togglePlay();
    void seekTo(int milliseconds);

    MediaTransport* m_transport = nullptr;
    QTimer m_refresh;
    QToolButton* m_play = nullptr;
    QSlider* m_position = nullptr;
    QLabel* m_time = nullptr;
    QSlider* m_volume = nullptr;
};
