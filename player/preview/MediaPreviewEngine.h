#pragma once

#include "MediaPreview.h"
#include "PreviewEngine.h"

#include <QImage>

#include <memory>

class VideoWidget;

// The preview over the shared media player and its video widget.
class MediaPreviewEngine final : public PreviewEngine {
public:
    // Null when libmpv cannot start.
    static std::unique_ptr<PreviewEngine> create(QWidget* parent, const QImage& idle,
                                                 const PreviewOptions& options);
    ~MediaPreviewEngine() override;

    PreviewPort* port() override { return m_port.get(); }
    QWidget* videoWidget() override;
    MediaPlayer* mediaPlayer() override { return m_player.get(); }
    std::unique_ptr<PlaybackVideo> createPlaybackVideo(QWidget* parent) override;

private:
    MediaPreviewEngine() = default;
    std::unique_ptr<MediaPlayer> m_player;
    std::unique_ptr<MediaPreview> m_port;
    VideoWidget* m_video = nullptr;
    bool m_nullAudio = false;
};
