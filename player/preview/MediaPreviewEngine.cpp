#include "MediaPreviewEngine.h"

#include "MediaPlaybackVideo.h"
#include "MediaPlayer.h"
#include "MpvNames.h"
#include "VideoWidget.h"

#include <QFileInfo>
#include <QPainter>

#include <clocale>
#include <cstdio>
#include <memory>

namespace {

// For the test of a disc in a bare system (ORVO_PLAY_ALL, see the player's main): every file
// that has played a second is reported with the decoders mpv chose and the frames drawn.
void reportPlayback(MediaPlayer* player, VideoWidget* video) {
    struct File {
        int framesAtStart = 0;
        bool reported = false;
    };
    auto file = std::make_shared<File>();
    QObject::connect(player, &MediaPlayer::newStream, video, [video, file] {
        *file = {video->framesDrawn(), false};
    });
    QObject::connect(player, &MediaPlayer::positionChanged, video,
                     [player, video, file](double seconds) {
                         if (file->reported || seconds < 1.0)
                             return;
                         file->reported = true;
                         std::printf("played %s video=%s audio=%s frames=%d position=%.2f\n",
                                     QFileInfo(player->fileName()).fileName().toUtf8().constData(),
                                     player->mpvProperty(MpvNames::VideoCodec).toUtf8().constData(),
                                     player->mpvProperty(MpvNames::AudioCodec).toUtf8().constData(),
                                     video->framesDrawn() - file->framesAtStart, seconds);
                         std::fflush(stdout);
                     });
}

} // namespace

std::unique_ptr<PreviewEngine> MediaPreviewEngine::create(QWidget* parent, const QImage& idle,
                                                          const PreviewOptions& options) {
    // libmpv refuses to start under a numeric locale other than C.
    std::setlocale(LC_NUMERIC, "C");
    // The test's bare system has no sound device: its sound is decoded and goes nowhere.
    const bool playAll = qEnvironmentVariableIsSet("ORVO_PLAY_ALL");
    MediaPlayer::Options media;
    media.nullAudio = options.nullAudio || playAll;
    media.onScreenControls = false; // the menu draws the control bar in its own window
    media.autoStart = false;        // the preview does not start by itself when given a file
    auto player = std::make_unique<MediaPlayer>(media);
    if (!player->isValid())
        return nullptr;
    std::unique_ptr<MediaPreviewEngine> engine(new MediaPreviewEngine);
    engine->m_player = std::move(player);
    engine->m_port = std::make_unique<MediaPreview>(*engine->m_player);
    engine->m_nullAudio = media.nullAudio;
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
    if (playAll)
        reportPlayback(p, engine->m_video);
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
