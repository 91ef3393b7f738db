#include "MediaPreviewEngine.h"

#include "MediaPlaybackVideo.h"
#include "MediaPlayer.h"
#include "VideoWidget.h"

#include <QPainter>

#include <clocale>

std::unique_ptr<PreviewEngine> MediaPreviewEngine::create(QWidget* parent, const QImage& idle,
                                                          const PreviewOptions& options) {
    // libmpv refuses to start under a numeric locale other than C.
    std::setlocale(LC_NUMERIC, "C");
    MediaPlayer::Options media;
    media.nullAudio = options.nullAudio;
    media.onScreenControls = false; // the menu draws the control bar in its own window
    media.autoStart = false;        // the preview does not start by itself when given a file
    auto player = std::make_unique<MediaPlayer>(media);
    if (!player->isValid())
        return nullptr;
    std::unique_ptr<MediaPreviewEngine> engine(new MediaPreviewEngine);
    engine->m_player = std::move(player);
    engine->m_port = std::make_unique<MediaPreview>(*engine->m_player);
    engine->m_nullAudio = options.nullAudio;
    engine->m_video = new VideoWidget(parent);
    engine->m_video->setPlayer(engine->m_player.get());
    MediaPlayer* p = engine->m_player.get();
    engine->m_video->setOverlayPainter([p, idle](QPainter& painter, const QRect& area) {
        if (p->openState() != MediaPlayer::Closed)
            return;
        painter.fillRect(area, QColor(12, 12, 14));
        QRect r(QPoint(), idle.size());
        r.moveCenter(area.center());
        painter.drawImage(r, idle);
    });
    QObject::connect(p, &MediaPlayer::openStateChanged, engine->m_video,
                     qOverload<>(&QWidget::update));
    return engine;
}

MediaPreviewEngine::~MediaPreviewEngine() {
    // The widget lets go of the player before the player goes; the widget itself belongs to
    // its parent.
    if (m_video)
        m_video->setPlayer(nullptr);
}

std::unique_ptr<PlaybackVideo> MediaPreviewEngine::createPlaybackVideo(QWidget* parent) {
    return MediaPlaybackVideo::create(parent, m_nullAudio);
}

QWidget* MediaPreviewEngine::videoWidget() {
    return m_video;
}
