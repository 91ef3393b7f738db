#pragma once

#include "MediaBackend.h"

#include <QAbstractNativeEventFilter>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class WinMediaPlayer;

// The video of a WinMediaPlayer: the picture the media API hands over, drawn here in its shape
// with black around it; the idle picture while no file is open. The player's own control bar
// is the windows' ControlBar over this one.
class WinVideoWidget : public QWidget {
    Q_OBJECT
public:
    WinVideoWidget(WinMediaPlayer& player, QWidget* parent);

    void setIdlePicture(const QImage& idle);
    // The newest picture of the open file (none: black).
    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }
    // Where the picture goes in the widget.
    QRect pictureRect() const;
    // The window the media API sends its notifications to.
    HWND eventWindow();

signals:
    void pointerMoved(const QPoint& pos); // widget pixels

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    WinMediaPlayer& m_player;
    QWidget* m_events = nullptr;
    QImage m_idle;
    QImage m_picture;
};

// The player's media engine on Windows: the members of the media player control over
// DirectShow, or Media Foundation for a file DirectShow cannot show. Values are clamped as
// the control does; a file that does not open reads as no file. Lives on the GUI thread.
class WinMediaPlayer : public QObject, private QAbstractNativeEventFilter {
    Q_OBJECT
public:
    enum PlayState { Stopped = 0, Paused = 1, Playing = 2 };
    enum OpenState { Closed = 0, Opening = 5, Open = 6 };
    static constexpr int SilentVolume = -10000;
    static constexpr int LoudestVolume = 0;
    static constexpr int LeftOnly = -10000;
    static constexpr int RightOnly = 10000;

    struct Options {
        bool autoStart = false; // start playing as soon as a file is open
        // The APIs tried in turn; none given: DirectShow, then Media Foundation.
        std::vector<MediaBackend::Kind> engines;
    };

    // The video widget goes into `parent`.
    WinMediaPlayer(const Options& options, QWidget* parent);
    ~WinMediaPlayer() override;

    WinVideoWidget* videoWidget() const { return m_video; }
    // The API playing the open file.
    std::optional<MediaBackend::Kind> engine() const;

    QString fileName() const { return m_fileName; }
    // Opens the file (a regular file only); empty closes.
    void setFileName(const QString& path);
    int openState() const { return m_openState; }
    int playState() const { return m_playState; }
    double duration() const;
    double currentPosition() const;
    // Kept within 0 ... duration. Asked for while the file still opens, the position (and a
    // play) waits for it to be open.
    void setCurrentPosition(double seconds);
    double rate() const;
    // A rate not greater than 0 becomes 0.1.
    void setRate(double rate);
    int volume() const;
    // Kept within -10000 ... 0.
    void setVolume(int volume);
    int balance() const;
    // Kept within -10000 ... 10000.
    void setBalance(int balance);
    QSize nativeSize() const;
    // At the end (position and duration equal to the nearest second) it starts from 0.
    void play();
    void pause();
    void stop();
    // Whether the window shows the player's own control bar.
    bool showControls() const { return m_showControls; }
    void setShowControls(bool show) { m_showControls = show; }

signals:
    void newStream();
    void endOfStream();
    void openStateChanged(int state);
    void playStateChanged(int state);

private:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;
    void opened();
    void failed();
    void setOpenState(int state);
    void setPlayState(int state);

    Options m_options;
    QPointer<WinVideoWidget> m_video;
    std::unique_ptr<MediaBackend> m_backend;
    QString m_fileName;
    int m_openState = Closed;
    int m_playState = Stopped;
    bool m_showControls = false;
    bool m_comStarted = false;
    bool m_playWhenOpen = false;
    double m_positionWhenOpen = -1.0;
};
