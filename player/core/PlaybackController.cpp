#include "PlaybackController.h"

#include "DiscContract.h"
#include "Display.h"
#include "FileUtil.h"
#include "Picture.h"
#include "PicturePlaces.h"
#include "PlaybackVideo.h"
#include "TimeText.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

int roundToWholeSeconds(double seconds) {
    if (!std::isfinite(seconds))
        return 0;
    // The default rounding mode sends halves to the even neighbour.
    const double r = std::nearbyint(seconds);
    return static_cast<int>(std::clamp(r, double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

PlaybackController::PlaybackController(PlayerState& state, Platform platform, QObject* parent)
    : QObject(parent), m_state(state), m_platform(std::move(platform)) {
    m_idleTimer.setInterval(IdleMilliseconds);
    connect(&m_idleTimer, &QTimer::timeout, this, &PlaybackController::idleTimerFired);
}

PlaybackController::~PlaybackController() {
    if (m_open)
        close();
}

void PlaybackController::setStripTemplate(const QImage& picture) {
    m_template = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    drawStrip();
    emit changed(Strip);
}

QString PlaybackController::videoFile(int movie) const {
    return m_state.videoFile(movie);
}

bool PlaybackController::screenSaverInhibited() const {
    return m_inhibitor && m_inhibitor->inhibited();
}

void PlaybackController::open(int movie, int startSeconds) {
    if (m_open)
        close();
    m_open = true;
    m_state.currentMovie = static_cast<qint16>(std::clamp(movie, 1, int(m_state.movieCount)));
    m_state.startPosition = startSeconds;
    m_state.startMovie = m_state.currentMovie;
    m_state.playbackWindow = PlayerState::JustOpened;

    // The display: switched when a mode is chosen; the window covers the screen as it is
    // after the switch, which is the chosen size when the platform took the mode.
    m_display = std::make_unique<DisplayModes::Display>(m_platform.display ? m_platform.display()
                                                                           : nullptr);
    if (m_options.displayMode >= 0)
        m_display->ChangeDisplayMode(static_cast<qint16>(m_options.displayMode));
    m_screen = QSize(m_display->GetWidth(-1), m_display->GetHeight(-1));
    if (m_screen.width() <= 0 || m_screen.height() <= 0)
        m_screen = m_fallbackScreen;
    m_playerWidth = m_screen.width();

    if (m_options.screenSaverOff && m_platform.screenSaver) {
        m_inhibitor = m_platform.screenSaver();
        if (m_inhibitor)
            m_inhibitor->inhibit(QStringLiteral("Orvo: full-screen playback"));
    }

    m_hoveredCell = 0;
    m_stripHovered = false;
    m_direction = 1;
    m_wheelRest = 0;
    m_controlsShown = false;
    m_panelShown = false;
    m_pointerShown = true;
    drawStrip();

    playCurrent();
    fillParts();
    m_idleTimer.start();
    emit changed(Everything);
}

void PlaybackController::playCurrent() {
    const QString video = videoFile(m_state.currentMovie);
    if (!m_open || !m_player || video.isEmpty())
        return;
    m_player->setFileName(video);
    if (m_state.startPosition > 0 && m_state.startMovie == m_state.currentMovie)
        m_player->setCurrentPosition(m_state.startPosition);
}

void PlaybackController::back() {
    if (!m_open)
        return;
    m_state.startPosition = m_player ? roundToWholeSeconds(m_player->currentPosition()) : 0;
    m_state.startMovie = m_state.currentMovie;
    close();
}

void PlaybackController::close() {
    if (!m_open)
        return;
    m_open = false;
    m_idleTimer.stop();
    // The display first: the menu comes back in the mode it was made for.
    m_display.reset();
    m_inhibitor.reset();
    if (m_player)
        m_player->setFileName(QString());
    m_state.playbackWindow = PlayerState::NoPlaybackWindow;
    m_controlsShown = false;
    m_panelShown = false;
    m_pointerShown = true;
    emit changed(Everything);
    emit closed(m_state.currentMovie, m_state.startPosition);
}

bool PlaybackController::loadMovie(int from) {
    // Missing videos are skipped in the direction of travel; at either end of the list
    // nothing changes and the movie shown stays the current one.
    for (int c = from; c >= 1 && c <= m_state.movieCount; c += m_direction) {
        const QString video = videoFile(c);
        if (video.isEmpty())
            continue;
        m_state.currentMovie = static_cast<qint16>(c);
        if (m_player)
            m_player->setFileName(video);
        fillParts();
        emit changed(Movie | Parts);
        return true;
    }
    return false;
}

void PlaybackController::fillParts() {
    m_state.parts = {};
    m_parts.fill(PartCell{});
    const QString file = m_state.disc.dataFile(Disc::partFile(m_state.currentMovie));
    if (FileUtil::FileExists(file)) {
        const QList<PartRecord> records = PartFile::readFile(file);
        for (int k = 0; k < records.size() && k < PartFile::PartCount; ++k)
            m_state.parts[k] = records[k];
    }
    for (int k = 0; k < PartFile::PartCount; ++k) {
        const PartRecord& part = m_state.parts[k];
        PartCell& cell = m_parts[k];
        if (!part.picture.isEmpty()) {
            cell.picture =
                Picture::load(m_state.disc.dataFile(part.picture), PicturePlace::Thumbnail);
            if (!part.title.isEmpty())
                cell.label =
                    part.title + QStringLiteral("\r\n") + TimeText::durationText(part.time);
            cell.enabled = true;
        } else if (part.time != 0.0f) {
            cell.label = part.title;
            cell.enabled = true;
        }
    }
    emit changed(Parts);
}

void PlaybackController::drawStrip() {
    if (m_template.isNull()) {
        m_strip = QImage();
        return;
    }
    // The strip shows the normal band, with the hovered cell in its highlighted look.
    m_strip = m_template.copy(0, 0, m_template.width(), std::min(StripHeight, m_template.height()));
    // At opening the strip is the template as it is: no cell is lit before the pointer has
    // been over one.
    const int cell = m_hoveredCell;
    if (!m_stripHovered || cell < 0 || cell >= Cells)
        return;
    const int x = CellLeft + CellWidth * cell;
    const QImage highlight = m_template.copy(x, HighlightTop, CellWidth, CellHeight);
    QPainter p(&m_strip);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(x, 0, highlight);
}

void PlaybackController::stripPointerMoved(int x) {
    if (!m_open)
        return;
    const int cell = static_cast<int>(std::floor((x - CellLeft) / double(CellWidth)));
    if (cell == m_hoveredCell && m_stripHovered)
        return;
    m_hoveredCell = cell;
    m_stripHovered = true;
    drawStrip();
    emit changed(Strip);
}

void PlaybackController::stripClicked() {
    activateCell(m_hoveredCell);
}

void PlaybackController::activateCell(int cell) {
    if (!m_open)
        return;
    const int c = m_state.currentMovie;
    switch (cell) {
    case BackCell:
        back();
        break;
    case PreviousMovieCell:
        m_direction = -1;
        loadMovie(c > 1 ? c - 1 : c);
        break;
    case NextMovieCell:
        m_direction = 1;
        loadMovie(c < m_state.movieCount ? c + 1 : c);
        break;
    case PreviousPartCell:
        previousPart();
        break;
    case NextPartCell:
        nextPart();
        break;
    default:
        break;
    }
}

void PlaybackController::previousPart() {
    if (!m_player || m_player->fileName().isEmpty())
        return;
    const double position = m_player->currentPosition();
    int t = 0;
    bool found = false;
    for (const PartRecord& part : m_state.parts) {
        const int rounded = roundToWholeSeconds(part.time);
        if (rounded < position && (!found || rounded > t)) {
            t = rounded;
            found = true;
        }
    }
    // One second before the part, so that pressing again reaches the part before it.
    m_player->setCurrentPosition(found && t >= 1 ? t - 1 : 0);
}

void PlaybackController::nextPart() {
    if (!m_player || m_player->fileName().isEmpty())
        return;
    const double position = m_player->currentPosition();
    const double duration = m_player->duration();
    int t = 0;
    bool found = false;
    for (const PartRecord& part : m_state.parts) {
        const int rounded = roundToWholeSeconds(part.time);
        if (rounded > position && rounded < duration && (!found || rounded < t)) {
            t = rounded;
            found = true;
        }
    }
    if (found)
        m_player->setCurrentPosition(t);
}

void PlaybackController::partClicked(int k) {
    if (!m_open || k < 0 || k >= PartFile::PartCount || !m_parts[k].enabled || !m_player ||
        m_player->fileName().isEmpty())
        return;
    const double t = m_state.parts[k].time;
    if (std::isfinite(t))
        m_player->setCurrentPosition(std::max(0.0, t));
}

void PlaybackController::setControls(bool shown) {
    if (m_controlsShown == shown)
        return;
    m_controlsShown = shown;
    if (m_player)
        m_player->setControlsShown(shown);
    emit changed(Controls);
}

void PlaybackController::videoPointerMoved(QPoint pos) {
    if (!m_open)
        return;
    unsigned what = 0;
    if (pos.y() > m_screen.height() - BandSize) {
        setControls(true);
        m_state.playbackWindow = PlayerState::PointerAtBottom;
    } else {
        m_state.playbackWindow = PlayerState::PointerInPicture;
    }
    if (pos.x() > m_screen.width() - BandSize) {
        m_playerWidth = std::max(0, m_screen.width() - PanelWidth);
        m_panelShown = true;
        m_state.playbackWindow = PlayerState::PointerAtRight;
        what |= Panel | Geometry;
    }
    if (!m_pointerShown) {
        m_pointerShown = true;
        what |= Pointer;
    }
    // The pointer rests for the whole interval before the timer hides anything.
    m_idleTimer.start();
    if (what)
        emit changed(what);
}

void PlaybackController::idleTimerFired() {
    if (!m_open || m_state.playbackWindow != PlayerState::PointerInPicture)
        return;
    setControls(false);
    m_playerWidth = m_screen.width();
    m_panelShown = false;
    m_pointerShown = false;
    m_state.playbackWindow = PlayerState::Idle;
    emit changed(Geometry | Panel | Pointer);
}

void PlaybackController::wheel(int amount, bool shift) {
    if (!m_open || !m_player)
        return;
    // Fine-grained wheels send parts of a notch; a step is taken per whole notch. A turn
    // without vertical movement (a tilt to the side) does nothing.
    m_wheelRest += amount;
    while (std::abs(m_wheelRest) >= WheelNotch) {
        const bool towardsUser = m_wheelRest < 0;
        m_wheelRest += towardsUser ? WheelNotch : -WheelNotch;
        if (shift) {
            int v = std::abs(m_player->volume());
            v = towardsUser ? std::min(v + VolumeStep, -PlaybackPort::SilentVolume)
                            : std::max(v - VolumeStep, 0);
            m_player->setVolume(-v);
        } else {
            if (m_player->fileName().isEmpty())
                continue;
            int p = roundToWholeSeconds(m_player->currentPosition());
            const int m = roundToWholeSeconds(m_player->duration());
            // While the file is still being opened its length is not known: forward would
            // read as past the end.
            if (towardsUser && m <= 0)
                continue;
            p = towardsUser ? std::min(p + WheelSeconds, m) : std::max(p - WheelSeconds, 0);
            m_player->setCurrentPosition(p);
        }
    }
}

void PlaybackController::togglePause() {
    if (!m_open || !m_player || m_player->fileName().isEmpty())
        return;
    if (m_player->playing())
        m_player->pause();
    else
        m_player->play();
}

void PlaybackController::endOfStream() {
    if (!m_open)
        return;
    const int c = m_state.currentMovie;
    m_direction = 1;
    // On to the next movie with a video; after the last one, or when no later movie has
    // one, the movie shown plays once more.
    if (c < m_state.movieCount && loadMovie(c + 1))
        return;
    loadMovie(c);
}

void PlaybackController::newStream() {
    m_state.startPosition = 0;
}
