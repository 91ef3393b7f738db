#pragma once

#include "PlaybackVideo.h"

#include <memory>

class MediaPlayer;
class VideoWidget;

// The playback window's player over the shared media player and its video widget: it starts
// playing as soon as it is given a file.
class MediaPlaybackVideo final : public PlaybackVideo {
public:
    // Null when libmpv cannot start.
    static std::unique_ptr<PlaybackVideo> create(QWidget* parent, bool nullAudio);
    ~MediaPlaybackVideo() override;

    QWidget* widget() override;
    QString fileName() const override;
    void setFileName(const QString& path) override;
    double currentPosition() const override;
    void setCurrentPosition(double seconds) override;
    double duration() const override;
    int volume() const override;
    void setVolume(int volume) override;
    void setControlsShown(bool shown) override;
    bool playing() const override;
    void play() override;
    void pause() override;

    MediaPlayer& player() { return *m_player; }

private:
    MediaPlaybackVideo() = default;
    std::unique_ptr<MediaPlayer> m_player;
    VideoWidget* m_video = nullptr;
};
