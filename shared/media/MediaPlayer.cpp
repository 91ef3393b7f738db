#include "MediaPlayer.h"

#include "MpvNames.h"
#include "VideoWidget.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QMetaObject>
#include <QtConcurrent/QtConcurrentRun>

#include <mpv/client.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstring>

namespace {

constexpr double MinRate = 0.01;
// How far past its target a seek's playback may have started when mpv says it plays again.
constexpr double RestartSpan = 1.0;
constexpr double MaxRate = 100.0;

// mpv's volume is a percentage on a cubic scale: gain = (volume / 100)^3. Hundredths of a
// decibel give gain = 10^(v / 2000), so volume = 100 * 10^(v / 6000).
double toMpvVolume(int hundredthsOfDb) {
    if (hundredthsOfDb <= MediaPlayer::SilentVolume)
        return 0.0;
    return 100.0 * std::pow(10.0, hundredthsOfDb / 6000.0);
}

QString verdictText(MediaInfo::Verdict verdict) {
    switch (verdict) {
    case MediaInfo::Verdict::Movie:
        return {};
    case MediaInfo::Verdict::Missing:
        return QStringLiteral("no such file");
    case MediaInfo::Verdict::Folder:
        return QStringLiteral("a folder, not a movie");
    case MediaInfo::Verdict::Unreadable:
        return QStringLiteral("not a readable media file");
    case MediaInfo::Verdict::NoVideo:
        return QStringLiteral("no picture in the file");
    case MediaInfo::Verdict::Still:
        return QStringLiteral("a still picture, not a movie");
    case MediaInfo::Verdict::NoDuration:
        return QStringLiteral("the length of the file is unknown");
    }
    return {};
}

void setOption(mpv_handle* mpv, const char* name, const char* value) {
    mpv_set_option_string(mpv, name, value);
}

} // namespace

// The properties mpv reports as they change, each with the member that turns it into the
// player's state and signals.
struct MediaPlayer::ObservedProperty {
    const char* name;
    mpv_format format;
    void (MediaPlayer::*apply)(const void* data);
};

const MediaPlayer::ObservedProperty MediaPlayer::s_observed[] = {
    {MpvNames::Pause, MPV_FORMAT_FLAG, &MediaPlayer::onPauseChanged},
    {MpvNames::EofReached, MPV_FORMAT_FLAG, &MediaPlayer::onEofChanged},
    {MpvNames::TimePos, MPV_FORMAT_DOUBLE, &MediaPlayer::onTimePosChanged},
};

MediaPlayer::MediaPlayer(QObject* parent) : MediaPlayer(Options{}, parent) {}

MediaPlayer::MediaPlayer(const Options& options, QObject* parent)
    : QObject(parent), m_autoStart(options.autoStart) {
    // libmpv refuses to start unless numbers are written the C way; the programs set this
    // after QApplication, and a player made without it still works.
    if (const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
        !numeric || std::strcmp(numeric, "C") != 0)
        std::setlocale(LC_NUMERIC, "C");

    mpv_handle* mpv = mpv_create();
    if (!mpv)
        return;
    m_videoOut = !options.nullVideo;
    m_osc = m_videoOut && options.onScreenControls;
    setOption(mpv, MpvNames::Config, "no");
    setOption(mpv, MpvNames::Terminal, "no");
    setOption(mpv, MpvNames::Idle, "yes");
    setOption(mpv, MpvNames::Vo, m_videoOut ? "libmpv" : "null");
    if (options.nullAudio)
        setOption(mpv, MpvNames::Ao, "null");
    // Stay on the last frame at the end, as the programs expect, and report it.
    setOption(mpv, MpvNames::KeepOpen, "yes");
    // Setting the position seeks to that frame, not to the keyframe before it.
    setOption(mpv, MpvNames::HrSeek, "yes");
    // With zimg the software renderer gets SD colours wrong.
    setOption(mpv, MpvNames::SwsAllowZimg, "no");
    // A frame is handed to the widget at its display time, not ahead of it: the widget draws it
    // at once and never waits inside mpv on the GUI thread.
    setOption(mpv, MpvNames::VideoTimingOffset, "0");
    setOption(mpv, MpvNames::AudioDisplay, "no");
    // Seeking draws no bar over the picture; decoding is done in software, so no GPU
    // interop library is looked for.
    setOption(mpv, MpvNames::OsdOnSeek, "no");
    setOption(mpv, MpvNames::GpuHwdecInterop, "no");
    setOption(mpv, MpvNames::Ytdl, "no");
    setOption(mpv, MpvNames::LoadStats, "no");
    setOption(mpv, MpvNames::LoadConsole, "no");
    setOption(mpv, MpvNames::LoadAutoProfiles, "no");
    setOption(mpv, MpvNames::InputDefaultBindings, "no");
    setOption(mpv, MpvNames::InputVoKeyboard, "no");
    setOption(mpv, MpvNames::Osc, m_osc ? "yes" : "no");
    // The controller starts hidden, and shows no logo while no file is open.
    if (m_osc)
        setOption(mpv, MpvNames::ScriptOpts, "osc-visibility=never,osc-idlescreen=no");
    setOption(mpv, MpvNames::Pause, "yes");

    if (mpv_initialize(mpv) < 0) {
        mpv_terminate_destroy(mpv);
        return;
    }
    m_mpv = mpv;
    for (size_t i = 0; i < std::size(s_observed); ++i)
        mpv_observe_property(m_mpv, i, s_observed[i].name, s_observed[i].format);
    mpv_set_wakeup_callback(
        m_mpv,
        [](void* context) {
            // Called on one of mpv's threads: only post, never touch the player here.
            auto* self = static_cast<MediaPlayer*>(context);
            if (!self->m_wakeupPosted.exchange(true))
                QMetaObject::invokeMethod(self, &MediaPlayer::drainEvents, Qt::QueuedConnection);
        },
        this);
}

MediaPlayer::~MediaPlayer() {
    if (!m_mpv)
        return;
    // Render contexts must be freed before the instance they draw.
    for (const QPointer<VideoWidget>& widget : std::as_const(m_widgets))
        if (widget)
            widget->releaseRenderContext();
    m_widgets.clear();
    mpv_set_wakeup_callback(m_mpv, nullptr, nullptr);
    mpv_terminate_destroy(m_mpv);
    m_mpv = nullptr;
}

void MediaPlayer::attachVideoWidget(VideoWidget* widget) {
    if (!widget || m_widgets.contains(widget))
        return;
    m_widgets.append(widget);
    if (m_loaded && m_mpv) {
        // Without a place to draw mpv turns the picture off: start it again on the new one.
        mpv_set_property_string(m_mpv, MpvNames::Vid, "no");
        mpv_set_property_string(m_mpv, MpvNames::Vid, "auto");
    }
}

void MediaPlayer::detachVideoWidget(VideoWidget* widget) {
    m_widgets.removeIf([widget](const QPointer<VideoWidget>& w) { return !w || w == widget; });
}

void MediaPlayer::setFileName(const QString& fileName) {
    m_fileName = fileName;
    closeFile();
    if (fileName.isEmpty() || !m_mpv)
        return;

    setOpenState(Locating);
    // play() and pause() while the file is located are kept for the moment it opens.
    m_paused = !m_autoStart;
    m_stopped = !m_autoStart;
    mpv_set_property_string(m_mpv, MpvNames::Pause, m_paused ? "yes" : "no");
    updatePlayState();
    if (const std::optional<MediaInfo> known = MediaProbe::cached(fileName)) {
        openProbed(*known);
        return;
    }
    // A slow or damaged file must not hold the window: probe it off the GUI thread.
    const quint64 request = m_request;
    auto* watcher = new QFutureWatcher<MediaInfo>(this);
    connect(watcher, &QFutureWatcher<MediaInfo>::finished, this, [this, watcher, request] {
        watcher->deleteLater();
        if (request == m_request && m_mpv)
            openProbed(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([fileName] { return MediaProbe::probe(fileName); }));
}

void MediaPlayer::openProbed(const MediaInfo& info) {
    const QString fileName = m_fileName;
    // Folders, pictures and anything else that is not a movie never reach mpv, which would
    // play a folder as a playlist and a picture as a one-second clip.
    if (!info.isPlayableMovie()) {
        m_stopped = true;
        setOpenState(Closed);
        updatePlayState();
        emit error(QStringLiteral("%1: %2").arg(fileName, verdictText(info.verdict)));
        return;
    }
    m_info = info;
    if (m_pendingSeek > m_info.duration)
        m_pendingSeek = m_info.duration;

    setOpenState(Opening);
    const QByteArray path = QFileInfo(fileName).absoluteFilePath().toUtf8();
    const char* command[] = {MpvNames::LoadFile, path.constData(), MpvNames::Replace, nullptr};
    mpv_node result{};
    if (mpv_command_ret(m_mpv, command, &result) < 0) {
        m_info = MediaInfo{};
        m_stopped = true;
        setOpenState(Closed);
        updatePlayState();
        emit error(QStringLiteral("%1: the player could not open it").arg(fileName));
        return;
    }
    if (result.format == MPV_FORMAT_NODE_MAP) {
        for (int i = 0; i < result.u.list->num; ++i) {
            if (std::strcmp(result.u.list->keys[i], MpvNames::PlaylistEntryId) == 0 &&
                result.u.list->values[i].format == MPV_FORMAT_INT64)
                m_entryId = result.u.list->values[i].u.int64;
        }
    }
    mpv_free_node_contents(&result);
    updatePlayState();
}

void MediaPlayer::closeFile() {
    ++m_request;
    const bool wasOpen = m_openState != Closed;
    m_entryId = 0;
    m_loaded = false;
    m_info = MediaInfo{};
    m_pendingSeek = -1;
    m_position = 0.0;
    m_eof = false;
    m_stopped = true;
    if (wasOpen && m_mpv) {
        const char* command[] = {MpvNames::Stop, nullptr};
        mpv_command(m_mpv, command);
    }
    setOpenState(Closed);
    updatePlayState();
}

double MediaPlayer::toTimeFormat(double seconds) const {
    if (m_timeFormat == Frames && m_info.frameRate > 0)
        return seconds * m_info.frameRate;
    return seconds;
}

double MediaPlayer::fromTimeFormat(double value) const {
    if (m_timeFormat == Frames && m_info.frameRate > 0)
        return value / m_info.frameRate;
    return value;
}

double MediaPlayer::duration() const {
    return toTimeFormat(m_info.duration);
}

double MediaPlayer::currentPosition() const {
    if (m_openState == Closed)
        return 0.0;
    if (m_pendingSeek >= 0)
        return toTimeFormat(m_pendingSeek);
    if (!m_loaded)
        return 0.0;
    double position = m_position;
    if (mpv_get_property(m_mpv, MpvNames::TimePos, MPV_FORMAT_DOUBLE, &position) < 0)
        position = m_position;
    return toTimeFormat(std::max(0.0, position));
}

void MediaPlayer::setCurrentPosition(double position) {
    if (m_openState == Closed || !std::isfinite(position))
        return;
    // While the file is located its length is not known yet: the seek is kept within it once
    // it is.
    const double seconds = m_openState == Locating
                               ? std::max(0.0, fromTimeFormat(position))
                               : std::clamp(fromTimeFormat(position), 0.0, m_info.duration);
    m_pendingSeek = seconds;
    if (m_loaded) {
        const QByteArray target = QByteArray::number(seconds, 'f', 6);
        const char* command[] = {MpvNames::Seek, target.constData(), MpvNames::AbsoluteExact,
                                 nullptr};
        // Until mpv has made this seek, time-pos tells where the picture was before it.
        if (mpv_command(m_mpv, command) < 0)
            m_pendingSeek = -1;
    }
    // Otherwise the seek is made as soon as the file is loaded.
}

void MediaPlayer::setRate(double rate) {
    if (!std::isfinite(rate) || rate <= 0)
        return;
    m_rate = std::clamp(rate, MinRate, MaxRate);
    if (m_mpv)
        mpv_set_property(m_mpv, MpvNames::Speed, MPV_FORMAT_DOUBLE, &m_rate);
}

void MediaPlayer::setDisplaySize(int size) {
    if (size != DefaultSize && size != FullScreen)
        return;
    if (size == m_displaySize)
        return;
    m_displaySize = size;
    emit displaySizeChanged(size);
}

void MediaPlayer::setVolume(int volume) {
    m_volume = std::clamp(volume, SilentVolume, LoudestVolume);
    applyVolume();
}

void MediaPlayer::applyVolume() {
    if (!m_mpv)
        return;
    double mpvVolume = toMpvVolume(m_volume);
    mpv_set_property(m_mpv, MpvNames::Volume, MPV_FORMAT_DOUBLE, &mpvVolume);
}

void MediaPlayer::setShowControls(bool show) {
    m_showControls = show;
    applyControlsVisibility();
}

bool MediaPlayer::displaySwitch(DisplaySwitch which) const {
    switch (which) {
    case PlaybackPositionBar:
        return m_switch1107;
    case PlaybackTracker:
        return m_switch26;
    case PlaybackControls:
        return m_switch23;
    case PreviewDisplay:
        return m_switch1056;
    case PreviewStatus:
        return m_switch1017;
    }
    return false;
}

void MediaPlayer::setDisplaySwitch(DisplaySwitch which, bool on) {
    switch (which) {
    case PlaybackPositionBar:
        m_switch1107 = on;
        break;
    case PlaybackTracker:
        m_switch26 = on;
        break;
    case PlaybackControls:
        m_switch23 = on;
        applyControlsVisibility();
        break;
    case PreviewDisplay:
        m_switch1056 = on;
        break;
    case PreviewStatus:
        m_switch1017 = on;
        break;
    }
}

void MediaPlayer::applyControlsVisibility() {
    if (!m_mpv || !m_osc)
        return;
    const char* visibility = (m_showControls || m_switch23) ? MpvNames::Always : MpvNames::Never;
    const char* command[] = {MpvNames::ScriptMessage, MpvNames::OscVisibility, visibility,
                             MpvNames::NoOsd, nullptr};
    mpv_command_async(m_mpv, 0, command);
}

void MediaPlayer::setTimeFormat(int format) {
    if (format == Seconds || format == Frames)
        m_timeFormat = format;
}

void MediaPlayer::play() {
    if (!m_mpv || m_openState == Closed)
        return;
    if (m_eof && m_loaded) {
        // Play at the end starts the movie again.
        setCurrentPosition(0.0);
        m_eof = false;
    }
    m_stopped = false;
    m_paused = false;
    mpv_set_property_string(m_mpv, MpvNames::Pause, "no");
    updatePlayState();
}

void MediaPlayer::pause() {
    if (!m_mpv || m_openState == Closed)
        return;
    m_stopped = false;
    m_paused = true;
    mpv_set_property_string(m_mpv, MpvNames::Pause, "yes");
    updatePlayState();
}

void MediaPlayer::stop() {
    if (!m_mpv || m_openState == Closed)
        return;
    m_paused = true;
    mpv_set_property_string(m_mpv, MpvNames::Pause, "yes");
    setCurrentPosition(0.0);
    m_stopped = true;
    updatePlayState();
}

QString MediaPlayer::mediaInfo(int kind) const {
    const char* key = nullptr;
    QString probed;
    switch (kind) {
    case InfoTitle:
        key = MpvNames::TagTitle;
        probed = m_info.title;
        break;
    case InfoAuthor:
        key = MpvNames::TagArtist;
        probed = m_info.author;
        break;
    case InfoCopyright:
        key = MpvNames::TagCopyright;
        probed = m_info.copyright;
        break;
    case InfoDescription:
        key = MpvNames::TagComment;
        probed = m_info.description;
        break;
    default:
        return {};
    }
    if (m_loaded && m_mpv) {
        const QByteArray property = QByteArray(MpvNames::MetadataByKey) + key;
        if (char* value = mpv_get_property_string(m_mpv, property.constData())) {
            const QString text = QString::fromUtf8(value).trimmed();
            mpv_free(value);
            if (!text.isEmpty())
                return text;
        }
    }
    // Before mpv has read the tags, the probe's reading of the same tags stands in.
    return probed;
}

QString MediaPlayer::mpvProperty(const char* name) const {
    if (!m_mpv)
        return {};
    char* value = mpv_get_property_string(m_mpv, name);
    if (!value)
        return {};
    const QString text = QString::fromUtf8(value);
    mpv_free(value);
    return text;
}

void MediaPlayer::notifyPointerMoved(const QPoint& pos) {
    emit pointerMoved(pos);
}

void MediaPlayer::notifyClicked(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                const QPoint& pos) {
    emit clicked(button, modifiers, pos);
}

void MediaPlayer::notifyDoubleClicked() {
    if (m_allowChangeDisplaySize && m_openState == Open)
        setDisplaySize(FullScreen);
}

void MediaPlayer::setOpenState(int state) {
    if (state == m_openState)
        return;
    m_openState = state;
    emit openStateChanged(state);
}

void MediaPlayer::updatePlayState() {
    int state = Stopped;
    if (m_openState != Closed && !m_stopped && !m_eof)
        state = m_paused ? Paused : Playing;
    if (state == m_playState)
        return;
    const int old = m_playState;
    m_playState = state;
    emit playStateChanged(old, state);
}

void MediaPlayer::drainEvents() {
    m_wakeupPosted = false;
    const QPointer<MediaPlayer> alive(this);
    while (alive && m_mpv) {
        const mpv_event* event = mpv_wait_event(m_mpv, 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
}

void MediaPlayer::handleEvent(const mpv_event& event) {
    switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE:
        handlePropertyChange(event);
        break;
    case MPV_EVENT_START_FILE:
        m_startedId = static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id;
        break;
    case MPV_EVENT_FILE_LOADED:
        if (m_entryId == 0 || m_startedId != m_entryId || m_loaded)
            break;
        m_loaded = true;
        m_eof = false;
        applyVolume();
        applyControlsVisibility();
        if (m_pendingSeek >= 0)
            setCurrentPosition(toTimeFormat(m_pendingSeek));
        setOpenState(Open);
        updatePlayState();
        emit newStream();
        break;
    case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        if (m_entryId == 0 || end->playlist_entry_id != m_entryId)
            break;
        // The open file went away under the player (a decoding failure, or it was removed).
        const bool failed = end->reason == MPV_END_FILE_REASON_ERROR;
        m_entryId = 0;
        m_loaded = false;
        m_pendingSeek = -1;
        if (failed)
            m_info = MediaInfo{};
        setOpenState(Closed);
        updatePlayState();
        if (failed)
            emit error(QStringLiteral("%1: %2").arg(
                m_fileName, QString::fromUtf8(mpv_error_string(end->error))));
        break;
    }
    case MPV_EVENT_PLAYBACK_RESTART:
        if (m_loaded)
            emit playbackRestarted();
        if (m_pendingSeek >= 0 && m_loaded) {
            // Playing again after a seek. A later seek may still be on its way: the wait ends at
            // the restart of the one that went to the target, which playing video shows a few
            // frames past it (with sound, up to the audio's own start). A target at the very
            // end lands on the last frame instead.
            double position = -1;
            mpv_get_property(m_mpv, MpvNames::TimePos, MPV_FORMAT_DOUBLE, &position);
            const double frame = m_info.frameRate > 0 ? 1.0 / m_info.frameRate : 0.04;
            const bool atTarget = position > m_pendingSeek - 2 * frame &&
                                  position < m_pendingSeek + std::max(RestartSpan, 4 * frame);
            if (atTarget || m_pendingSeek > m_info.duration - 2 * frame || m_eof) {
                m_pendingSeek = -1;
                if (position >= 0)
                    m_position = position;
            }
        }
        break;
    default:
        break;
    }
}

void MediaPlayer::handlePropertyChange(const mpv_event& event) {
    const auto* property = static_cast<const mpv_event_property*>(event.data);
    if (event.reply_userdata >= std::size(s_observed))
        return;
    const ObservedProperty& observed = s_observed[event.reply_userdata];
    if (property->format != observed.format || !property->data)
        return; // unavailable (no file): the player keeps its own value
    (this->*observed.apply)(property->data);
}

void MediaPlayer::onPauseChanged(const void* data) {
    m_paused = *static_cast<const int*>(data) != 0;
    updatePlayState();
}

void MediaPlayer::onEofChanged(const void* data) {
    const bool eof = *static_cast<const int*>(data) != 0;
    if (eof == m_eof)
        return;
    m_eof = eof;
    if (eof && m_loaded) {
        m_pendingSeek = -1;
        updatePlayState();
        emit endOfStream();
        return;
    }
    updatePlayState();
}

void MediaPlayer::onTimePosChanged(const void* data) {
    m_position = *static_cast<const double*>(data);
    emit positionChanged(m_position);
}
