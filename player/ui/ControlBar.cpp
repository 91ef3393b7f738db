#include "ControlBar.h"

#include "MediaTransport.h"
#include "TimeText.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// A slider that goes to where it is clicked, not a page towards it: a position bar.
class JumpSlider final : public QSlider {
public:
    explicit JumpSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && maximum() > minimum()) {
            const int span = std::max(1, width());
            const int value = QStyle::sliderValueFromPosition(minimum(), maximum(),
                                                              qRound(event->position().x()), span);
            setSliderDown(true);
            setSliderPosition(value);
            triggerAction(SliderMove);
        }
        QSlider::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        QSlider::mouseReleaseEvent(event);
        setSliderDown(false);
    }
};

// Play (a triangle) or pause (two bars), light on the dark bar.
QIcon transportIcon(bool pause) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(236, 236, 240));
    if (pause) {
        p.drawRect(QRectF(3, 2, 3.5, 12));
        p.drawRect(QRectF(9.5, 2, 3.5, 12));
    } else {
        const QPointF triangle[] = {{3, 2}, {14, 8}, {3, 14}};
        p.drawPolygon(triangle, 3);
    }
    return QIcon(pixmap);
}

int toMilliseconds(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    return static_cast<int>(std::min(seconds * 1000.0, 2.0e9));
}

} // namespace

ControlBar::ControlBar(Shape shape, QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("コントロール バー"));
    setAttribute(Qt::WA_NoSystemBackground);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor(236, 236, 240));
    p.setColor(QPalette::ButtonText, QColor(236, 236, 240));
    setPalette(p);

    m_play = new QToolButton(this);
    m_play->setAutoRaise(true);
    m_play->setFocusPolicy(Qt::NoFocus);
    m_play->setIconSize(QSize(16, 16));
    m_position = new JumpSlider(this);
    m_position->setFocusPolicy(Qt::NoFocus);
    m_position->setAccessibleName(QStringLiteral("再生位置"));
    m_position->setRange(0, 0);
    m_time = new QLabel(this);
    m_time->setAccessibleDescription(QStringLiteral("再生時間"));
    m_time->setText(TimeText::durationText(0) + QStringLiteral(" / ") + TimeText::durationText(0));
    m_volume = new QSlider(Qt::Horizontal, this);
    m_volume->setFocusPolicy(Qt::NoFocus);
    m_volume->setAccessibleName(QStringLiteral("音量"));
    m_volume->setRange(0, VolumeSteps);
    m_volume->setValue(VolumeSteps);
    m_volume->setFixedWidth(70);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 2, 8, 2);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(0);
    if (shape == Shape::Wide) {
        grid->addWidget(m_play, 0, 0);
        grid->addWidget(m_position, 0, 1);
        grid->addWidget(m_time, 0, 2);
        grid->addWidget(m_volume, 0, 3);
        grid->setColumnStretch(1, 1);
    } else {
        grid->addWidget(m_position, 0, 0, 1, 4);
        grid->addWidget(m_play, 1, 0);
        grid->addWidget(m_time, 1, 1);
        grid->addWidget(m_volume, 1, 3);
        grid->setColumnStretch(2, 1);
    }
    setFixedHeight(heightFor(shape));

    connect(m_play, &QToolButton::clicked, this, &ControlBar::togglePlay);
    connect(m_position, &QSlider::sliderMoved, this, &ControlBar::seekTo);
    connect(m_volume, &QSlider::valueChanged, this, [this](int step) {
        if (m_transport && volumeStep(m_transport->volume()) != step)
            m_transport->setVolume(volumeFromStep(step));
    });
    m_refresh.setInterval(RefreshMilliseconds);
    connect(&m_refresh, &QTimer::timeout, this, &ControlBar::refresh);
    refresh();
}

void ControlBar::setTransport(MediaTransport* transport) {
    m_transport = transport;
    refresh();
}

int ControlBar::volumeStep(int hundredthsOfDb) {
    // One step is half a decibel; the lowest step is silence.
    const int v =
        std::clamp(hundredthsOfDb, MediaTransport::SilentVolume, MediaTransport::LoudestVolume);
    return std::max(0, VolumeSteps + v / 50);
}

int ControlBar::volumeFromStep(int step) {
    step = std::clamp(step, 0, VolumeSteps);
    return step == 0 ? MediaTransport::SilentVolume : (step - VolumeSteps) * 50;
}

void ControlBar::refresh() {
    const bool playing = m_transport && m_transport->playing();
    m_play->setIcon(transportIcon(playing));
    m_play->setAccessibleName(playing ? QStringLiteral("一時停止") : QStringLiteral("再生"));
    m_play->setToolTip(m_play->accessibleName());
    const double duration = m_transport ? m_transport->duration() : 0.0;
    const double position = m_transport ? m_transport->currentPosition() : 0.0;
    m_position->setMaximum(toMilliseconds(duration));
    // A drag in progress is the user's: the bar does not jump back under the pointer.
    if (!m_position->isSliderDown())
        m_position->setValue(toMilliseconds(position));
    const double shown =
        m_position->isSliderDown() ? m_position->sliderPosition() / 1000.0 : position;
    m_time->setText(TimeText::durationText(shown) + QStringLiteral(" / ") +
                    TimeText::durationText(duration));
    if (m_transport && !m_volume->isSliderDown()) {
        const QSignalBlocker quiet(m_volume);
        m_volume->setValue(volumeStep(m_transport->volume()));
    }
}

void ControlBar::togglePlay() {
    if (!m_transport)
        return;
    if (m_transport->playing())
        m_transport->pause();
    else
        m_transport->play();
    refresh();
}

void ControlBar::seekTo(int milliseconds) {
    if (!m_transport)
        return;
    m_transport->setCurrentPosition(milliseconds / 1000.0);
    refresh();
}

void ControlBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
    m_refresh.start();
}

void ControlBar::hideEvent(QHideEvent* event) {
    m_refresh.stop();
    QWidget::hideEvent(event);
}

void ControlBar::paintEvent(QPaintEvent*) {
#ifdef Q_OS_WIN
    QPainter(this).fillRect(rect(), QColor(16, 17, 20));
#else
    QPainter(this).fillRect(rect(), QColor(16, 17, 20, 200));
#endif
}
