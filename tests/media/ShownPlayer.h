#pragma once

#include "MediaPlayer.h"
#include "VideoWidget.h"

#include <QSize>

#include <memory>

// A player with video (no sound) shown in a software-rendered widget, for tests that look at
// the picture.
struct ShownPlayer {
    std::unique_ptr<MediaPlayer> player = std::make_unique<MediaPlayer>(soundless());
    VideoWidget widget{nullptr, VideoWidget::Renderer::Software};

    explicit ShownPlayer(const QSize& size = {320, 240}) {
        widget.resize(size);
        widget.setPlayer(player.get());
        widget.show();
    }

    static MediaPlayer::Options soundless() {
        MediaPlayer::Options options;
        options.nullAudio = true;
        return options;
    }
};
