#include "WinPreviewEngine.h"

WinPreview::WinPreview(WinMediaPlayer& player) : m_player(player) {
    QObject::connect(
        &m_player, &WinMediaPlayer::newStream, &m_receiver, [this] { notifyNewStream(); },
        Qt::QueuedConnection);
    QObject::connect(
        &m_player, &WinMediaPlayer::endOfStream, &m_receiver, [this] { notifyEndOfStream(); },
        Qt::QueuedConnection);
}

WinPlaybackVideo::WinPlaybackVideo(QWidget* parent)
    : m_player(WinMediaPlayer::Options{true, {}}, parent) {
    QObject::connect(&m_player, &WinMediaPlayer::newStream, &m_player, [this] {
        if (m_pendingPosition >= 0)
            m_player.setCurrentPosition(m_pendingPosition);
        m_pendingPosition = -1;
        if (onNewStream)
            onNewStream();
    });
    QObject::connect(&m_player, &WinMediaPlayer::endOfStream, &m_player, [this] {
        if (onEndOfStream)
            onEndOfStream();
    });
    QObject::connect(m_player.videoWidget(), &WinVideoWidget::pointerMoved, &m_player,
                     [this](const QPoint& pos) {
                         if (onPointerMoved)
                             onPointerMoved(pos);
                     });
}

void WinPlaybackVideo::setFileName(const QString& path) {
    m_pendingPosition = -1;
    m_player.setFileName(path);
}

void WinPlaybackVideo::setCurrentPosition(double seconds) {
    // Set while the file still opens, the player keeps it for the moment it is open.
    if (m_player.openState() == WinMediaPlayer::Opening)
        m_pendingPosition = seconds;
    else
        m_player.setCurrentPosition(seconds);
}

WinPreviewEngine::WinPreviewEngine(QWidget* parent, const QImage& idle)
    : m_player(WinMediaPlayer::Options{false, {}}, parent), m_port(m_player) {
    m_player.videoWidget()->setIdlePicture(idle);
}

std::unique_ptr<PlaybackVideo> WinPreviewEngine::createPlaybackVideo(QWidget* parent) {
    return std::make_unique<WinPlaybackVideo>(parent);
}

PreviewFactory previewModuleFactory() {
    return [](QWidget* parent, const QImage& idle,
              const PreviewOptions&) -> std::unique_ptr<PreviewEngine> {
        return std::make_unique<WinPreviewEngine>(parent, idle);
    };
}
