#pragma once

#include "MediaProbe.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <atomic>

struct mpv_handle;
struct mpv_event;
class VideoWidget;

// The embeddable media player of both programs: one libmpv instance with the members the
// menus and windows use, as typed properties, methods and signals. Every failure leaves the
// reported values as they are (a file that cannot be opened reads as no file); nothing
// throws. Lives on the GUI thread; mpv's notifications are drained there, so a slot that wants
// the player gone uses deleteLater().
class MediaPlayer : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName)
    Q_PROPERTY(double duration READ duration)
    Q_PROPERTY(double currentPosition READ currentPosition WRITE setCurrentPosition)
    Q_PROPERTY(int imageSourceWidth READ imageSourceWidth)
    Q_PROPERTY(int imageSourceHeight READ imageSourceHeight)
    Q_PROPERTY(int playState READ playState NOTIFY playStateChanged)
    Q_PROPERTY(int openState READ openState NOTIFY openStateChanged)
    Q_PROPERTY(double rate READ rate WRITE setRate)
    Q_PROPERTY(int displaySize READ displaySize WRITE setDisplaySize NOTIFY displaySizeChanged)
    Q_PROPERTY(int volume READ volume WRITE setVolume)
    Q_PROPERTY(bool showControls READ showControls WRITE setShowControls)
    Q_PROPERTY(int timeFormat READ timeFormat WRITE setTimeFormat)
    Q_PROPERTY(bool autoStart READ autoStart WRITE setAutoStart)

public:
    enum PlayState { Stopped = 0, Paused = 1, Playing = 2 };
    // 0 no file, 6 open; the values between are the stages of opening a file.
    enum OpenState { Closed = 0, Locating = 3, Opening = 5, Open = 6 };
    enum DisplaySize { DefaultSize = 0, FullScreen = 3 };
    // Hundredths of a decibel.
    static constexpr int LoudestVolume = 0;
    static constexpr int SilentVolume = -10000;
    // The media-information kinds the programs ask for.
    enum InfoKind { InfoTitle = 8, InfoAuthor = 9, InfoCopyright = 10, InfoDescription = 12 };
    // Display switches known by their member numbers. While PlaybackControls (23) is on, the
    // player's own controls are shown as with showControls; the others are kept and read back.
    enum DisplaySwitch {
        PlaybackPositionBar = 1107,
        PlaybackTracker = 26,
        PlaybackControls = 23,
        PreviewDisplay = 1056,
        PreviewStatus = 1017,
    };
    // Seconds (0) or frames (1) for duration and currentPosition.
    enum TimeFormat { Seconds = 0, Frames = 1 };

    struct Options {
        bool nullVideo = false;       // vo=null: nothing is drawn, no VideoWidget can attach
        bool nullAudio = false;       // ao=null: nothing is heard
        bool autoStart = false;       // start playing as soon as a file is given
        bool onScreenControls = true; // load mpv's on-screen controller (hidden until asked)
    };

    explicit MediaPlayer(QObject* parent = nullptr);
    explicit MediaPlayer(const Options& options, QObject* parent = nullptr);
    ~MediaPlayer() override;
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    // False when libmpv could not be started; every member then does nothing harmful.
    bool isValid() const { return m_mpv != nullptr; }

    // Setting opens the file (a movie by the probe's rule; anything else is refused before
    // the player sees it and reads as no file); empty closes. Reading returns the last name
    // set, whether or not it opened. A file not probed before is probed in the background
    // while the open state is Locating: length and picture size are known from Opening on.
    QString fileName() const { return m_fileName; }
    void setFileName(const QString& fileName);

    // Length of the open file (seconds, or frames in the alternate time format); 0 without one.
    double duration() const;
    // Setting seeks exactly (to the frame, not the keyframe before it).
    double currentPosition() const;
    void setCurrentPosition(double position);

    int imageSourceWidth() const { return m_info.width; }
    int imageSourceHeight() const { return m_info.height; }

    int playState() const { return m_playState; }
    int openState() const { return m_openState; }

    // Speed factor, 1 = normal; kept within 0.01 .. 100, values <= 0 are ignored.
    double rate() const { return m_rate; }
    void setRate(double rate);

    // 0 default, 3 full screen; other values are ignored. The window showing the video acts on
    // displaySizeChanged.
    int displaySize() const { return m_displaySize; }
    void setDisplaySize(int size);
    // Whether a double click on the video asks for full screen (displaySize 3).
    bool allowChangeDisplaySize() const { return m_allowChangeDisplaySize; }
    void setAllowChangeDisplaySize(bool allow) { m_allowChangeDisplaySize = allow; }

    // Hundredths of a decibel: 0 loudest, -10000 silent; clamped to that range.
    int volume() const { return m_volume; }
    void setVolume(int volume);

    // The player's own control bar (mpv's on-screen controller).
    bool showControls() const { return m_showControls; }
    void setShowControls(bool show);

    bool displaySwitch(DisplaySwitch which) const;
    void setDisplaySwitch(DisplaySwitch which, bool on);

    int timeFormat() const { return m_timeFormat; }
    void setTimeFormat(int format);

    bool autoStart() const { return m_autoStart; }
    void setAutoStart(bool autoStart) { m_autoStart = autoStart; }

    void play();
    void stop(); // pauses and goes back to the start
    void pause();

    // Title, author, copyright or description from the file's tags; empty when unknown.
    QString mediaInfo(int kind) const;

    // What mpv itself holds for a property (e.g. "speed", "volume"), as text; empty when it
    // has no value. For diagnostics and tests.
    QString mpvProperty(const char* name) const;

    // Pointer and button notifications of the video widget showing this player.
    void notifyPointerMoved(const QPoint& pos);
    void notifyClicked(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& pos);
    void notifyDoubleClicked();

    // For VideoWidget: the libmpv handle (null when invalid or with null video), and the
    // widgets whose render contexts the player frees before it goes.
    mpv_handle* handle() const { return m_videoOut ? m_mpv : nullptr; }
    void attachVideoWidget(VideoWidget* widget);
    void detachVideoWidget(VideoWidget* widget);
    // Whether the player's own controls are on screen (showControls or switch 23).
    bool controlsVisible() const { return m_osc && (m_showControls || m_switch23); }

signals:
    void playStateChanged(int oldState, int newState);
    void openStateChanged(int newState);
    void endOfStream();
    void newStream();
    // The picture starts again after the file was loaded or a seek: its first frame is ready.
    void playbackRestarted();
    void displaySizeChanged(int size);
    void positionChanged(double seconds);
    void pointerMoved(const QPoint& pos); // widget pixels
    void clicked(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& pos);
    void error(const QString& message);

private:
    struct ObservedProperty;
    static const ObservedProperty s_observed[];

    void drainEvents();
    void onPauseChanged(const void* data);
    void onEofChanged(const void* data);
    void onTimePosChanged(const void* data);
    void handleEvent(const mpv_event& event);
    void handlePropertyChange(const mpv_event& event);
    void setOpenState(int state);
    void updatePlayState();
    void closeFile();
    void openProbed(const MediaInfo& info);
    void applyControlsVisibility();
    void applyVolume();
    double toTimeFormat(double seconds) const;
    double fromTimeFormat(double value) const;

    mpv_handle* m_mpv = nullptr;
    bool m_videoOut = false;
    bool m_osc = false;
    std::atomic<bool> m_wakeupPosted{false};

    QString m_fileName;
    MediaInfo m_info;        // probe of the open file
    quint64 m_request = 0;   // counts the files asked for: a late probe of an older one is dropped
    long long m_entryId = 0; // mpv's playlist entry of the file being opened or shown
    long long m_startedId = 0; // entry of the last start-file notification
    bool m_loaded = false;     // mpv reported the file loaded
    double m_pendingSeek = -1; // seconds; applied when the file is loaded or the seek ends
    double m_position = 0.0;   // last time-pos mpv reported
    bool m_paused = true;
    bool m_eof = false;
    bool m_stopped = true;
    int m_playState = Stopped;
    int m_openState = Closed;
    double m_rate = 1.0;
    int m_displaySize = DefaultSize;
    bool m_allowChangeDisplaySize = false;
    int m_volume = LoudestVolume;
    bool m_showControls = false;
    bool m_switch1107 = false;
    bool m_switch26 = false;
    bool m_switch23 = false;
    bool m_switch1056 = true;
    bool m_switch1017 = true;
    int m_timeFormat = Seconds;
    bool m_autoStart = false;
    QList<QPointer<VideoWidget>> m_widgets;
};
