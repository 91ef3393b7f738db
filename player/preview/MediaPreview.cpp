#include "MediaPreview.h"

#include "MediaPlayer.h"

MediaPreview::MediaPreview(MediaPlayer& player) : m_player(player) {
    QObject::connect(
        &m_player, &MediaPlayer::newStream, &m_receiver, [this] { notifyNewStream(); },
        Qt::QueuedConnection);
    QObject::connect(
        &m_player, &MediaPlayer::endOfStream, &m_receiver, [this] { notifyEndOfStream(); },
        Qt::QueuedConnection);
}
MediaPreview::~MediaPreview() = default;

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
double MediaPreview::currentPosition() const {
    return m_player.currentPosition();
}
void MediaPreview::setRate(double rate) {
    m_player.setRate(rate);
}
double MediaPreview::duration() const {
    return m_player.duration();
}
bool MediaPreview::playing() const {
    return m_player.playState() == MediaPlayer::Playing;
}
int MediaPreview::volume() const {
    return m_player.volume();
}
void MediaPreview::setVolume(int volume) {
    m_player.setVolume(volume);
}
bool MediaPreview::showControls() const {
    return m_showControls;
}
void MediaPreview::setShowControls(bool show) {
    // The menu draws the control bar over the video itself.
    m_showControls = show;
}
MovieInfo::Tags MediaPreview::tags() const {
    return {m_player.mediaInfo(MediaPlayer::InfoTitle), m_player.mediaInfo(MediaPlayer::InfoAuthor),
            m_player.mediaInfo(MediaPlayer::InfoCopyright),
            m_player.mediaInfo(MediaPlayer::InfoDescription)};
}
