#include "WinMediaPlayer.h"

#include "FileUtil.h"
#include "VideoFit.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <objbase.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

std::unique_ptr<MediaBackend> makeBackend(MediaBackend::Kind kind) {
    return kind == MediaBackend::Kind::DirectShow ? makeDirectShowBackend()
                                                  : makeMediaFoundationBackend();
}

} // namespace

// ---- The video widget -----------------------------------------------------------------------

WinVideoWidget::WinVideoWidget(WinMediaPlayer& player, QWidget* parent)
    : QWidget(parent), m_player(player) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    // A hidden native window for the notifications of DirectShow's graph, which posts them to
    // a window.
    m_events = new QWidget(this);
    m_events->setAttribute(Qt::WA_NativeWindow);
    m_events->setAttribute(Qt::WA_DontCreateNativeAncestors);
    m_events->hide();
}

void WinVideoWidget::setIdlePicture(const QImage& idle) {
    m_idle = idle;
    update();
}

void WinVideoWidget::setPicture(const QImage& picture) {
    m_picture = picture;
    update();
}

QRect WinVideoWidget::pictureRect() const {
    if (m_picture.isNull())
        return {};
    return VideoFit::correctAspect(width(), height(), m_picture.width(), m_picture.height());
}

HWND WinVideoWidget::eventWindow() {
    return reinterpret_cast<HWND>(m_events->winId());
}

void WinVideoWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(12, 12, 14));
    if (m_player.openState() == WinMediaPlayer::Closed) {
        if (!m_idle.isNull()) {
            QRect r(QPoint(), m_idle.size());
            r.moveCenter(rect().center());
            painter.drawImage(r, m_idle);
        }
    } else if (!m_picture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(pictureRect(), m_picture);
    }
}

void WinVideoWidget::mouseMoveEvent(QMouseEvent* event) {
    emit pointerMoved(event->pos());
    QWidget::mouseMoveEvent(event);
}

// ---- The player -----------------------------------------------------------------------------

WinMediaPlayer::WinMediaPlayer(const Options& options, QWidget* parent) : m_options(options) {
    if (m_options.engines.empty())
        m_options.engines = {MediaBackend::Kind::DirectShow, MediaBackend::Kind::MediaFoundation};
    // Qt has set up COM for the GUI thread already; this only makes sure of it.
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    m_comStarted = SUCCEEDED(hr);
    m_video = new WinVideoWidget(*this, parent);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WinMediaPlayer::~WinMediaPlayer() {
    QCoreApplication::instance()->removeNativeEventFilter(this);
    m_backend.reset();
    if (m_comStarted)
        CoUninitialize();
}

std::optional<MediaBackend::Kind> WinMediaPlayer::engine() const {
    if (!m_backend)
        return std::nullopt;
    return m_backend->kind();
}

void WinMediaPlayer::setFileName(const QString& path) {
    m_backend.reset();
    m_fileName = path;
    m_playWhenOpen = false;
    m_positionWhenOpen = -1.0;
    setPlayState(Stopped);
    setOpenState(Closed);
    if (m_video)
        m_video->setPicture(QImage());
    if (path.isEmpty() || !FileUtil::FileExists(path) || !m_video)
        return;
    const HWND window = m_video->eventWindow();
    const QString native = QDir::toNativeSeparators(path);
    for (MediaBackend::Kind kind : m_options.engines) {
        m_backend = makeBackend(kind);
        m_backend->setEvents({[this] { opened(); }, [this] { failed(); },
                              [this] {
                                  setPlayState(Stopped);
                                  emit endOfStream();
                              },
                              [this](const QImage& picture) {
                                  if (m_video)
                                      m_video->setPicture(picture);
                              }});
        setOpenState(Opening);
        if (m_backend->open(native, window))
            return;
        m_backend.reset();
    }
    setOpenState(Closed);
}

void WinMediaPlayer::opened() {
    if (!m_backend)
        return;
    setOpenState(Open);
    const double position = std::exchange(m_positionWhenOpen, -1.0);
    if (position >= 0)
        setCurrentPosition(position);
    emit newStream();
    if (std::exchange(m_playWhenOpen, false) || m_options.autoStart)
        play();
}

void WinMediaPlayer::failed() {
    // Queued: the backend may be in the middle of a call of its own.
    QTimer::singleShot(0, this, [this] {
        m_backend.reset();
        setPlayState(Stopped);
        setOpenState(Closed);
        if (m_video)
            m_video->setPicture(QImage());
    });
}

void WinMediaPlayer::setOpenState(int state) {
    if (m_openState == state)
        return;
    m_openState = state;
    if (m_video)
        m_video->update();
    emit openStateChanged(state);
}

void WinMediaPlayer::setPlayState(int state) {
    if (m_playState == state)
        return;
    m_playState = state;
    emit playStateChanged(state);
}

double WinMediaPlayer::duration() const {
    return m_backend && m_openState == Open ? m_backend->duration() : 0.0;
}

double WinMediaPlayer::currentPosition() const {
    return m_backend && m_openState == Open ? m_backend->position() : 0.0;
}

void WinMediaPlayer::setCurrentPosition(double seconds) {
    if (!m_backend)
        return;
    double p = std::isfinite(seconds) && seconds >= 0 ? seconds : 0.0;
    if (m_openState == Opening) {
        m_positionWhenOpen = p; // kept within the duration once it is known
        return;
    }
    if (m_openState != Open)
        return;
    const double d = duration();
    if (p > d)
        p = d;
    m_backend->setPosition(p);
}

double WinMediaPlayer::rate() const {
    return m_backend && m_openState == Open ? m_backend->rate() : 0.0;
}

void WinMediaPlayer::setRate(double rate) {
    if (!m_backend || m_openState != Open)
        return;
    m_backend->setRate(rate > 0 && std::isfinite(rate) ? rate : 0.1);
}

int WinMediaPlayer::volume() const {
    return m_backend && m_openState == Open ? m_backend->volume() : 0;
}

void WinMediaPlayer::setVolume(int volume) {
    if (m_backend && m_openState == Open)
        m_backend->setVolume(std::clamp(volume, SilentVolume, LoudestVolume));
}

int WinMediaPlayer::balance() const {
    return m_backend && m_openState == Open ? m_backend->balance() : 0;
}

void WinMediaPlayer::setBalance(int balance) {
    if (m_backend && m_openState == Open)
        m_backend->setBalance(std::clamp(balance, LeftOnly, RightOnly));
}

QSize WinMediaPlayer::nativeSize() const {
    return m_backend && m_openState == Open ? m_backend->nativeSize() : QSize();
}

void WinMediaPlayer::play() {
    if (m_backend && m_openState == Opening)
        m_playWhenOpen = true;
    if (!m_backend || m_openState != Open)
        return;
    if (std::lrint(currentPosition()) == std::lrint(duration())) {
        // From the end a graph starts again only from a stop.
        m_backend->stop();
        m_backend->setPosition(0.0);
    }
    m_backend->run();
    setPlayState(Playing);
}

void WinMediaPlayer::pause() {
    m_playWhenOpen = false;
    if (!m_backend || m_openState != Open)
        return;
    m_backend->pause();
    setPlayState(Paused);
}

void WinMediaPlayer::stop() {
    m_playWhenOpen = false;
    m_positionWhenOpen = -1.0;
    if (!m_backend || m_openState != Open)
        return;
    m_backend->stop();
    m_backend->setPosition(0.0);
    setPlayState(Stopped);
}

bool WinMediaPlayer::nativeEventFilter(const QByteArray&, void* message, qintptr*) {
    const auto* msg = static_cast<const MSG*>(message);
    if (!m_backend || !m_video || msg->hwnd != m_video->eventWindow())
        return false;
    return m_backend->handleWindowMessage(msg->message);
}
