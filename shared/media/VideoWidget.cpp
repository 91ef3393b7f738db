#include "VideoWidget.h"

#include "MediaPlayer.h"
#include "MpvNames.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPainter>

#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/render_gl.h>

#include <cstdlib>
#include <cstring>

namespace {

// Row length and buffer start aligned for mpv's fast software scaling paths.
constexpr qsizetype SwAlignment = 64;

void* glProcAddress(void*, const char* name) {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

QImage alignedImage(const QSize& size) {
    const qsizetype stride =
        (qsizetype(size.width()) * 4 + SwAlignment - 1) / SwAlignment * SwAlignment;
    const size_t bytes = size_t(stride) * size_t(size.height());
    void* buffer = std::aligned_alloc(SwAlignment, bytes);
    if (!buffer)
        return {};
    std::memset(buffer, 0, bytes);
    return QImage(
        static_cast<uchar*>(buffer), size.width(), size.height(), stride, QImage::Format_RGB32,
        [](void* data) { std::free(data); }, buffer);
}

} // namespace

// The OpenGL path: a child GL widget that fills the video widget and lets mouse events pass
// to it.
class VideoGLView : public QOpenGLWidget {
public:
    explicit VideoGLView(VideoWidget* owner) : QOpenGLWidget(owner), m_owner(owner) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void initializeGL() override {
        // Also sent while this view is being destroyed: use nothing of it then. The owner
        // deletes this view itself, so the owner is whole whenever this runs.
        connect(context(), &QOpenGLContext::aboutToBeDestroyed, this,
                [owner = m_owner] { owner->releaseRenderContext(); });
        m_owner->createRenderContext();
    }

    void paintGL() override {
        const qreal ratio = devicePixelRatioF();
        if (m_owner->m_render) {
            mpv_opengl_fbo fbo{int(defaultFramebufferObject()), int(width() * ratio),
                               int(height() * ratio), 0};
            int flipY = 1;
            int block = 0; // as the software path: never wait in mpv for a frame's time
            mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                                         {MPV_RENDER_PARAM_FLIP_Y, &flipY},
                                         {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
                                         {MPV_RENDER_PARAM_INVALID, nullptr}};
            mpv_render_context_render(m_owner->m_render, params);
        } else {
            QPainter black(this);
            black.fillRect(rect(), Qt::black);
        }
        QPainter painter(this);
        m_owner->paintOverlay(painter);
    }

private:
    VideoWidget* m_owner;
};

VideoWidget::VideoWidget(QWidget* parent, Renderer renderer) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("動画"));
    if (renderer == Renderer::Auto)
        renderer = openGLAvailable() ? Renderer::OpenGL : Renderer::Software;
    m_renderer = renderer;
    if (m_renderer == Renderer::OpenGL) {
        m_glView = new VideoGLView(this);
        m_glView->setGeometry(rect());
        m_glView->lower();
    }
}

VideoWidget::~VideoWidget() {
    setPlayer(nullptr);
    // The GL view's context goes with it; free the render context while it still exists, and
    // delete the view while this widget is still whole.
    releaseRenderContext();
    delete m_glView;
    m_glView = nullptr;
}

bool VideoWidget::openGLAvailable() {
    static const bool available = [] {
        QOpenGLContext probe;
        return probe.create();
    }();
    return available;
}

void VideoWidget::setPlayer(MediaPlayer* player) {
    if (player == m_player)
        return;
    releaseRenderContext();
    if (m_player)
        m_player->detachVideoWidget(this);
    disconnect(m_openConnection);
    disconnect(m_restartConnection);
    m_player = player;
    m_frame = QImage();
    if (m_player) {
        m_openConnection = connect(m_player, &MediaPlayer::openStateChanged, this,
                                   &VideoWidget::onOpenStateChanged);
        m_restartConnection = connect(m_player, &MediaPlayer::playbackRestarted, this,
                                      &VideoWidget::onPlaybackRestarted);
    }
    if (m_renderer == Renderer::Software || (m_glView && m_glView->context()))
        createRenderContext();
    update();
    if (m_glView)
        m_glView->update();
}

void VideoWidget::createRenderContext() {
    if (m_render || !m_player || !m_player->handle())
        return;
    mpv_handle* mpv = m_player->handle();
    int result = -1;
    if (m_renderer == Renderer::OpenGL) {
        if (!m_glView || !m_glView->context())
            return;
        m_glView->makeCurrent();
        mpv_opengl_init_params gl{glProcAddress, nullptr};
        char api[] = MPV_RENDER_API_TYPE_OPENGL;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api},
                                     {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        result = mpv_render_context_create(&m_render, mpv, params);
        m_glView->doneCurrent();
    } else {
        char api[] = MPV_RENDER_API_TYPE_SW;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        result = mpv_render_context_create(&m_render, mpv, params);
    }
    if (result < 0) {
        m_render = nullptr;
        return;
    }
    mpv_render_context_set_update_callback(m_render, &VideoWidget::updateCallback, this);
    m_player->attachVideoWidget(this);
}

void VideoWidget::releaseRenderContext() {
    if (!m_render)
        return;
    const bool gl = m_glView && m_glView->context();
    if (gl)
        m_glView->makeCurrent();
    mpv_render_context_set_update_callback(m_render, nullptr, nullptr);
    mpv_render_context_free(m_render);
    m_render = nullptr;
    if (gl)
        m_glView->doneCurrent();
}

void VideoWidget::updateCallback(void* context) {
    // Called on one of mpv's threads: only post.
    auto* self = static_cast<VideoWidget*>(context);
    if (!self->m_updatePosted.exchange(true))
        QMetaObject::invokeMethod(self, &VideoWidget::onRenderUpdate, Qt::QueuedConnection);
}

void VideoWidget::onRenderUpdate() {
    m_updatePosted = false;
    if (!m_render)
        return;
    const uint64_t flags = mpv_render_context_update(m_render);
    if (flags & MPV_RENDER_UPDATE_FRAME)
        drawNewFrame();
}

void VideoWidget::drawNewFrame() {
    if (m_renderer == Renderer::OpenGL) {
        m_glView->update();
        ++m_framesDrawn;
        emit frameDrawn();
        return;
    }
    renderSoftware();
    ++m_framesDrawn;
    update();
    emit frameDrawn();
}

// Another file, or none: the picture of the file before is not shown under the new name.
void VideoWidget::onOpenStateChanged(int state) {
    if (state != MediaPlayer::Closed && state != MediaPlayer::Locating)
        return;
    m_frame = QImage();
    update();
    if (m_glView)
        m_glView->update();
}

// mpv does not always ask for a frame when a paused file is replaced by one of the same size:
// once the new file's picture is ready it is drawn whatever the last update said.
void VideoWidget::onPlaybackRestarted() {
    if (!m_render)
        return;
    // A frame already waiting is drawn and counted here: drawing it takes it from mpv, so the
    // update posted for it would find none left.
    if (mpv_render_context_update(m_render) & MPV_RENDER_UPDATE_FRAME) {
        drawNewFrame();
        return;
    }
    if (m_renderer == Renderer::OpenGL) {
        m_glView->update();
        return;
    }
    renderSoftware();
    update();
}

void VideoWidget::renderSoftware() {
    const QSize size = (QSizeF(this->size()) * devicePixelRatioF()).toSize().expandedTo({1, 1});
    if (m_frame.size() != size)
        m_frame = alignedImage(size);
    if (m_frame.isNull() || !m_render)
        return;
    int swSize[2] = {size.width(), size.height()};
    char format[] = "bgr0"; // QImage::Format_RGB32 in memory order on a little-endian machine
    size_t stride = size_t(m_frame.bytesPerLine());
    // The GUI thread never sleeps in mpv until a frame's display time: it draws what is due.
    int block = 0;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, swSize},
                                 {MPV_RENDER_PARAM_SW_FORMAT, format},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, m_frame.bits()},
                                 {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv_render_context_render(m_render, params);
    m_frame.setDevicePixelRatio(devicePixelRatioF());
}

QImage VideoWidget::grabFrame() const {
    if (m_renderer == Renderer::OpenGL && m_glView)
        return m_framesDrawn > 0 ? m_glView->grabFramebuffer() : QImage();
    return m_frame.copy();
}

void VideoWidget::setOverlayPainter(OverlayPainter painter) {
    m_overlay = std::move(painter);
    update();
    if (m_glView)
        m_glView->update();
}

void VideoWidget::paintOverlay(QPainter& painter) {
    if (m_overlay)
        m_overlay(painter, rect());
}

void VideoWidget::paintEvent(QPaintEvent*) {
    if (m_glView)
        return; // the GL view covers the widget
    QPainter painter(this);
    if (m_frame.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(rect(), m_frame);
    paintOverlay(painter);
}

void VideoWidget::resizeEvent(QResizeEvent*) {
    if (m_glView) {
        m_glView->setGeometry(rect());
        return;
    }
    // Draw the frame at the new size at once; mpv keeps the picture's shape with bars.
    if (m_render && m_framesDrawn > 0)
        renderSoftware();
}

// The player's own controls react to the pointer only while they are shown.
static void sendMouse(MediaPlayer* player, const QPointF& pos, qreal ratio, bool click) {
    if (!player || !player->handle() || !player->controlsVisible())
        return;
    const QByteArray x = QByteArray::number(qRound(pos.x() * ratio));
    const QByteArray y = QByteArray::number(qRound(pos.y() * ratio));
    const char* move[] = {MpvNames::Mouse, x.constData(), y.constData(), nullptr};
    const char* press[] = {MpvNames::Mouse,  x.constData(), y.constData(), "0",
                           MpvNames::Single, nullptr};
    mpv_command_async(player->handle(), 0, click ? press : move);
}

void VideoWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!m_player)
        return;
    sendMouse(m_player, event->position(), devicePixelRatioF(), false);
    m_player->notifyPointerMoved(event->position().toPoint());
}

void VideoWidget::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void VideoWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_player || !rect().contains(event->position().toPoint()))
        return;
    if (event->button() == Qt::LeftButton)
        sendMouse(m_player, event->position(), devicePixelRatioF(), true);
    m_player->notifyClicked(event->button(), event->modifiers(), event->position().toPoint());
}

void VideoWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (m_player)
        m_player->notifyDoubleClicked();
    event->accept();
}
