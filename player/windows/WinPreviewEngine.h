#pragma once

#include "PreviewEngine.h"
#include "PreviewPort.h"
#include "WinMediaPlayer.h"

#include <QObject>

#include <memory>

// The menu's preview over a WinMediaPlayer: it does not start by itself when given a file.
class WinPreview final : public PreviewPort {
public:
    explicit WinPreview(WinMediaPlayer& player);

    int openState() const override { return m_player.openState(); }
    QString fileName() const override { return m_player.fileName(); }
    void load(const QString& path) override { m_player.setFileName(path); }
    void close() override { m_player.setFileName(QString()); }
    void play() override { m_player.play(); }
    void pause() override { m_player.pause(); }
    void setCurrentPosition(double seconds) override { m_player.setCurrentPosition(seconds); }
    double currentPosition() const override { return m_player.currentPosition(); }
    double duration() const override { return m_player.duration(); }
    bool playing() const override { return m_player.playState() == WinMediaPlayer::Playing; }
    int volume() const override { return m_player.volume(); }
    void setVolume(int volume) override { m_player.setVolume(volume); }
    void setRate(double rate) override { m_player.setRate(rate); }
    bool showControls() const override { return m_player.showControls(); }
    void setShowControls(bool show) override { m_player.setShowControls(show); }
    // Windows' media APIs give the player no tags of an MP4 or AVI: they are read from the
    // file itself.
    MovieInfo::Tags tags() const override { return MovieInfo::readTags(m_player.fileName()); }

private:
    WinMediaPlayer& m_player;
    // The player's notifications reach the menu after the player has handled its own events,
    // so the menu may give it another file from them.
    QObject m_receiver;
};

// The playback window's player: it plays what it is given at once.
class WinPlaybackVideo final : public PlaybackVideo {
public:
    explicit WinPlaybackVideo(QWidget* parent);

    QWidget* widget() override { return m_player.videoWidget(); }
    QString fileName() const override { return m_player.fileName(); }
    void setFileName(const QString& path) override { m_player.setFileName(path); }
    double currentPosition() const override { return m_player.currentPosition(); }
    void setCurrentPosition(double seconds) override { m_player.setCurrentPosition(seconds); }
    double duration() const override { return m_player.duration(); }
    int volume() const override { return m_player.volume(); }
    void setVolume(int volume) override { m_player.setVolume(volume); }
    void setControlsShown(bool shown) override { m_player.setShowControls(shown); }
    bool playing() const override { return m_player.playState() == WinMediaPlayer::Playing; }
    void play() override { m_player.play(); }
    void pause() override { m_player.pause(); }

    WinMediaPlayer& player() { return m_player; }

private:
    WinMediaPlayer m_player;
};

// The preview engine of the Windows player, linked into the program: Windows' media APIs are
// part of the system, so there is no module to load late.
class WinPreviewEngine final : public PreviewEngine {
public:
    WinPreviewEngine(QWidget* parent, const QImage& idle);

    PreviewPort* port() override { return &m_port; }
    QWidget* videoWidget() override { return m_player.videoWidget(); }
    // The shared libmpv player does not exist on Windows.
    MediaPlayer* mediaPlayer() override { return nullptr; }
    std::unique_ptr<PlaybackVideo> createPlaybackVideo(QWidget* parent) override;

    WinMediaPlayer& player() { return m_player; }

private:
    WinMediaPlayer m_player;
    WinPreview m_port;
};
