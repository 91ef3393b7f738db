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
