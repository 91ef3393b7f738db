#pragma once

#include "MediaPlayer.h"
#include "VideoWidget.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <memory>

class QWidget;

// The editor's second player: a thin control over one more libmpv instance (a MediaPlayer of
// its own) that renders a file into a child video window, starts, pauses, stops and seeks it,
// and reads or sets rate, volume and balance. Units: seconds, a rate factor (1 = normal),
// volume in hundredths of a decibel (-10000 silent … 0 full), balance -10000 (left only) …
// 10000 (right only). Closed until DS_OpenFile; while closed every operation does nothing and
// the getters return 0. No operation reports an error.
class clsDShowControl : public QObject {
    Q_OBJECT
public:
    static constexpr int SilentVolume = -10000;
    static constexpr int FullVolume = 0;
    static constexpr int LeftOnly = -10000;
    static constexpr int RightOnly = 10000;

    // `options` are those of the player made at each DS_OpenFile (tests use null outputs).
    explicit clsDShowControl(const MediaPlayer::Options& options = {}, QObject* parent = nullptr);
    ~clsDShowControl() override;

    void DS_Remove();
    // Opens the file with its video window placed at (Left, Top) sized Width × Height inside
    // `OwnerWindow` (no window without an owner or with null video). Volume 0, balance 0, rate 1.
    void DS_OpenFile(const QString& FileName, int Top, int Left, int Width, int Height,
                     QWidget* OwnerWindow);
    // At the end (position and duration equal to the nearest second) it starts from 0 again.
    void DS_Play();
    void DS_Pause();
    void DS_Stop();
    // Relative seek, kept within 0 … duration.
    void DS_Seek(double Amount);
    // Waits up to TimeoutMs for the end of the stream: false once it has ended (and on a closed
    // instance), true when it did not end within the time.
    bool DS_StillPlaying(int TimeoutMs);
    double DS_GetRate() const;
    // A rate not greater than 0 becomes 0.1.
    void DS_SetRate(double NewRate);
    double DS_GetDuration() const;
    double DS_GetPosition() const;
    // Kept within 0 … duration.
    void DS_SetPosition(double NewPosition);
    int DS_GetVolume() const;
    void DS_SetVolume(int NewVolume);
    int DS_GetBalance() const;
    void DS_SetBalance(int NewBalance);
    // Fits the video window into its owner (the preview area), letterboxed and centred.
    void DS_CorrectAspect();

    // Where a VW × VH picture goes in a PW × PH area: the whole area when the sizes match,
    // else the largest rectangle of the picture's shape, centred (halves to the even pixel).
    static QRect correctAspect(double PW, double PH, int VW, int VH);

    bool isOpen() const { return m_player != nullptr; }
    MediaPlayer* player() const { return m_player.get(); }
    VideoWidget* videoWindow() const { return m_window; }

private:
    void applyBalance();

    MediaPlayer::Options m_options;
    std::unique_ptr<MediaPlayer> m_player;
    QPointer<VideoWidget> m_window;
    int m_balance = 0;
    bool m_completed = false; // the stream reached its end since the last play or seek
};
