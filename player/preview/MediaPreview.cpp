#include "MediaPreview.h"

#include "MediaPlayer.h"

int MediaPreview::openState() const {
    return m_player.openState();
}
QString MediaPreview::fileName() const {
    return m_player.fileName();
}
void MediaPreview::load(const QString& path) {
    m_player.setFileName(path);
}
void MediaPreview::close() {
    m_player.setFileName(QString());
}
void MediaPreview::play() {
    m_player.play();
}
void MediaPreview::pause() {
    m_player.pause();
}
void MediaPreview::setCurrentPosition(double seconds) {
    m_player.setCurrentPosition(seconds);
}
