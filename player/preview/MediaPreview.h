#pragma once

#include "PreviewPort.h"

#include <QObject>

class MediaPlayer;

// The menu's preview player over the shared media player.
class MediaPreview final : public PreviewPort {
public:
    explicit MediaPreview(MediaPlayer& player);
    ~MediaPreview() override;
    MediaPreview(const MediaPreview&) = delete;
    MediaPreview& operator=(const MediaPreview&) = delete;

    int openState() const override;
    QString fileName() const override;
    void load(const QString& path) override;
    void close() override;
    void play() override;
    void pause() override;
    void setCurrentPosition(double seconds) override;
    double currentPosition() const override;
    double duration() const override;
    bool playing() const override;
    int volume() const override;
    void setVolume(int volume) override;
    void setRate(double rate) override;
    bool showControls() const override;
    void setShowControls(bool show) override;
    MovieInfo::Tags tags() const override;

private:
    MediaPlayer& m_player;
    bool m_showControls = false;
    // The player's notifications reach the menu after the player has handled its own events,
    // so the menu may give it another file from them.
    QObject m_receiver;
};
