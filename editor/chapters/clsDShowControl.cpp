#include "clsDShowControl.h"

#include "VideoFit.h"
#include "VideoWidget.h"

#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <mpv/client.h>

#include <algorithm>
#include <cmath>

namespace {

// Nearest integer, halves to the even neighbour.
long roundEven(double value) {
    return std::lrint(value);
}

} // namespace

clsDShowControl::clsDShowControl(const MediaPlayer::Options& options, QObject* parent)
    : QObject(parent), m_options(options) {
    m_options.autoStart = false;
    m_options.onScreenControls = false;
}

clsDShowControl::~clsDShowControl() {
    DS_Remove();
}

void clsDShowControl::DS_Remove() {
    if (m_player)
        m_player->stop();
    if (m_window) {
        m_window->setPlayer(nullptr);
        delete m_window.data();
    }
    m_player.reset();
    m_balance = 0;
    m_completed = false;
}

void clsDShowControl::DS_OpenFile(const QString& FileName, int Top, int Left, int Width, int Height,
                                  QWidget* OwnerWindow) {
    DS_Remove();
    m_player = std::make_unique<MediaPlayer>(m_options);
    connect(m_player.get(), &MediaPlayer::endOfStream, this, [this] { m_completed = true; });
    m_player->setFileName(FileName);
    DS_SetVolume(0);
    DS_SetBalance(0);
    if (OwnerWindow && !m_options.nullVideo) {
        m_window = new VideoWidget(OwnerWindow);
        m_window->setGeometry(Left, Top, std::max(1, Width), std::max(1, Height));
        m_window->setPlayer(m_player.get());
        m_window->show();
    }
    DS_SetRate(1.0);
}

void clsDShowControl::DS_Play() {
    if (!m_player)
        return;
    if (roundEven(m_player->currentPosition()) == roundEven(m_player->duration()))
        m_player->setCurrentPosition(0.0);
    m_completed = false;
    m_player->play();
}

void clsDShowControl::DS_Pause() {
    if (m_player)
        m_player->pause();
}

void clsDShowControl::DS_Stop() {
    if (!m_player)
        return;
    m_completed = false;
    m_player->stop(); // pauses and goes back to 0
}

void clsDShowControl::DS_Seek(double Amount) {
    if (!m_player)
        return;
    const double p = m_player->currentPosition();
    if (p + Amount < 0) {
        DS_SetPosition(0.0);
        return;
    }
    const double d = m_player->duration();
    const double again = m_player->currentPosition();
    DS_SetPosition(again + Amount <= d ? again + Amount : d);
}

bool clsDShowControl::DS_StillPlaying(int TimeoutMs) {
    if (!m_player)
        return false;
    if (m_completed)
        return false;
    // A paused or stopped stream cannot complete: the wait fails at once.
    if (m_player->playState() != MediaPlayer::Playing || TimeoutMs <= 0)
        return true;
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(m_player.get(), &MediaPlayer::endOfStream, &loop, &QEventLoop::quit);
    timeout.start(TimeoutMs);
    loop.exec();
    return !m_completed;
}

double clsDShowControl::DS_GetRate() const {
    return m_player ? m_player->rate() : 0.0;
}

void clsDShowControl::DS_SetRate(double NewRate) {
    if (!m_player)
        return;
    if (!(NewRate > 0))
        NewRate = 0.1;
    m_player->setRate(NewRate);
}

double clsDShowControl::DS_GetDuration() const {
    return m_player ? m_player->duration() : 0.0;
}

double clsDShowControl::DS_GetPosition() const {
    return m_player ? m_player->currentPosition() : 0.0;
}

void clsDShowControl::DS_SetPosition(double NewPosition) {
    if (!m_player)
        return;
    if (!(NewPosition >= 0))
        NewPosition = 0.0;
    const double d = m_player->duration();
    if (NewPosition > d)
        NewPosition = d;
    m_completed = false;
    m_player->setCurrentPosition(NewPosition);
}

int clsDShowControl::DS_GetVolume() const {
    return m_player ? m_player->volume() : 0;
}

void clsDShowControl::DS_SetVolume(int NewVolume) {
    if (m_player)
        m_player->setVolume(std::clamp(NewVolume, SilentVolume, FullVolume));
}

int clsDShowControl::DS_GetBalance() const {
    return m_player ? m_balance : 0;
}

void clsDShowControl::DS_SetBalance(int NewBalance) {
    if (!m_player)
        return;
    m_balance = std::clamp(NewBalance, LeftOnly, RightOnly);
    applyBalance();
}

void clsDShowControl::applyBalance() {
    // The side away from the balance is attenuated by |balance| hundredths of a decibel. mpv
    // takes it as a pan filter; the handle is there only for a player that draws video.
    mpv_handle* mpv = m_player ? m_player->handle() : nullptr;
    if (!mpv)
        return;
    const double gain = std::pow(10.0, -std::abs(m_balance) / 2000.0);
    const double left = m_balance > 0 ? gain : 1.0;
    const double right = m_balance < 0 ? gain : 1.0;
    const QByteArray filter = m_balance == 0
                                  ? QByteArray()
                                  : QStringLiteral("lavfi=[pan=stereo|c0=%1*c0|c1=%2*c1]")
                                        .arg(left, 0, 'f', 6)
                                        .arg(right, 0, 'f', 6)
                                        .toLatin1();
    mpv_set_property_string(mpv, "af", filter.constData());
}

QRect clsDShowControl::correctAspect(double PW, double PH, int VW, int VH) {
    return VideoFit::correctAspect(PW, PH, VW, VH);
}

void clsDShowControl::DS_CorrectAspect() {
    if (!m_player || !m_window || !m_window->parentWidget())
        return;
    const QWidget* area = m_window->parentWidget();
    m_window->setGeometry(correctAspect(area->width(), area->height(), m_player->imageSourceWidth(),
                                        m_player->imageSourceHeight()));
}
