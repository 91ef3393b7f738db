#include "MediaPlaybackVideo.h"

#include "MediaPlayer.h"
#include "VideoWidget.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <clocale>
#include <cstring>

namespace {

// OpenGL drawn by the processor (Mesa's llvmpipe and softpipe, where no graphics card
// serves): mpv's own software renderer draws a full-screen frame in a quarter of the time.
bool openGLInSoftware() {
    static const bool software = [] {
        QOpenGLContext context;
        if (!context.create())
            return false;
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        if (!context.makeCurrent(&surface))
            return false;
        const auto* renderer =
            reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
        const bool cpu =
            renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe") ||
                         std::strstr(renderer, "Software Rasterizer"));
        context.doneCurrent();
        return cpu;
    }();
    return software;
}

} // namespace

std::unique_ptr<PlaybackVideo> MediaPlaybackVideo::create(QWidget* parent, bool nullAudio) {
    // libmpv refuses to start under a numeric locale other than C.
    std::setlocale(LC_NUMERIC, "C");
    MediaPlayer::Options media;
    media.nullAudio = nullAudio;
    media.onScreenControls = false; // the window draws the control bar itself
    media.autoStart = true;         // the playback window plays what it is given
    auto player = std::make_unique<MediaPlayer>(media);
    if (!player->isValid())
        return nullptr;
    std::unique_ptr<MediaPlaybackVideo> video(new MediaPlaybackVideo);
    video->m_player = std::move(player);
    video->m_video = new VideoWidget(parent, openGLInSoftware() ? VideoWidget::Renderer::Software
                                                                : VideoWidget::Renderer::Auto);
    video->m_video->setPlayer(video->m_player.get());
    MediaPlaybackVideo* self = video.get();
    MediaPlayer* p = self->m_player.get();
    QObject::connect(p, &MediaPlayer::endOfStream, p, [self] {
        if (self->onEndOfStream)
            self->onEndOfStream();
    });
    QObject::connect(p, &MediaPlayer::newStream, p, [self] {
        if (self->onNewStream)
            self->onNewStream();
    });
    QObject::connect(p, &MediaPlayer::pointerMoved, p, [self](const QPoint& pos) {
        if (self->onPointerMoved)
            self->onPointerMoved(pos);
    });
    QObject::connect(self->m_video, &VideoWidget::frameDrawn, p, [self] {
        if (self->onFrameDrawn)
            self->onFrameDrawn();
    });
    return video;
}

MediaPlaybackVideo::~MediaPlaybackVideo() {
    // The widget lets go of the player before the player goes; the widget itself belongs to
    // its parent.
    if (m_video)
        m_video->setPlayer(nullptr);
}

QWidget* MediaPlaybackVideo::widget() {
    return m_video;
}
QString MediaPlaybackVideo::fileName() const {
    return m_player->fileName();
}
void MediaPlaybackVideo::setFileName(const QString& path) {
    m_player->setFileName(path);
}
double MediaPlaybackVideo::currentPosition() const {
    return m_player->currentPosition();
}
void MediaPlaybackVideo::setCurrentPosition(double seconds) {
    // Set while the file is still located, the player keeps it for the moment it opens.
    m_player->setCurrentPosition(seconds);
}
double MediaPlaybackVideo::duration() const {
    return m_player->duration();
}
int MediaPlaybackVideo::volume() const {
    return m_player->volume();
}
void MediaPlaybackVideo::setVolume(int volume) {
    m_player->setVolume(volume);
}
void MediaPlaybackVideo::setControlsShown(bool shown) {
    // The window draws the control bar over the video while these are on.
    m_player->setDisplaySwitch(MediaPlayer::PlaybackPositionBar, shown);
    m_player->setDisplaySwitch(MediaPlayer::PlaybackTracker, shown);
    m_player->setDisplaySwitch(MediaPlayer::PlaybackControls, shown);
}
bool MediaPlaybackVideo::playing() const {
    return m_player->playState() == MediaPlayer::Playing;
}
void MediaPlaybackVideo::play() {
    m_player->play();
}
void MediaPlaybackVideo::pause() {
    m_player->pause();
}
