#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <functional>

struct mpv_render_context;
class MediaPlayer;
class QOpenGLWidget;
class VideoGLView;

// Shows the video of one MediaPlayer through mpv's render API: OpenGL where a GL context can
// be made, mpv's software renderer into a QImage otherwise (offscreen platform, tests,
// screenshots). Programs draw over it (child widgets, or the overlay painter) and get its
// pointer moves and clicks through the player's pointerMoved and clicked signals.
class VideoWidget : public QWidget {
    Q_OBJECT
public:
    enum class Renderer { Auto, OpenGL, Software };
    using OverlayPainter = std::function<void(QPainter& painter, const QRect& area)>;

    explicit VideoWidget(QWidget* parent = nullptr, Renderer renderer = Renderer::Auto);
    ~VideoWidget() override;

    // Shows `player` (null shows nothing). A player made with null video cannot be shown.
    void setPlayer(MediaPlayer* player);
    MediaPlayer* player() const { return m_player; }

    // The renderer in use: OpenGL or Software (never Auto).
    Renderer renderer() const { return m_renderer; }
    // True when a GL context can be made on this platform.
    static bool openGLAvailable();

    // The last frame drawn, at the widget's size (null before the first frame).
    QImage grabFrame() const;
    // Number of frames drawn so far.
    int framesDrawn() const { return m_framesDrawn; }

    // Drawn over the video after every frame.
    void setOverlayPainter(OverlayPainter painter);

    // Frees mpv's render context; the player calls it before it destroys its mpv instance.
    void releaseRenderContext();

signals:
    void frameDrawn();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    friend class VideoGLView;
    void createRenderContext();
    void onRenderUpdate();
    // Draws the frame mpv has ready, counts it and tells.
    void drawNewFrame();
    void renderSoftware();
    void onOpenStateChanged(int state);
    void onPlaybackRestarted();
    void paintOverlay(QPainter& painter);
    static void updateCallback(void* context);

    Renderer m_renderer = Renderer::Software;
    QPointer<MediaPlayer> m_player;
    QMetaObject::Connection m_openConnection, m_restartConnection;
    mpv_render_context* m_render = nullptr;
    VideoGLView* m_glView = nullptr;
    QImage m_frame;
    int m_framesDrawn = 0;
    std::atomic<bool> m_updatePosted{false};
    OverlayPainter m_overlay;
};
