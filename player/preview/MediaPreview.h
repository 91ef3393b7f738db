#pragma once

#include "PreviewPort.h"

class MediaPlayer;

// The menu's preview player over the shared media player.
class MediaPreview final : public PreviewPort {
public:
    explicit MediaPreview(MediaPlayer& player) : m_player(player) {}
    int openState() const override;
    QString fileName() const override;
    void load(const QString& path) override;
    void close() override;
    void play() override;
    void pause() override;
    void setCurrentPosition(double seconds) override;

private:
    MediaPlayer& m_player;
};
