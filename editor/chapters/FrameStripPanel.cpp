#include "FrameStripPanel.h"

#include "FrameStrip.h"
#include "MessageBox.h"
#include "Picture.h"
#include "SceneDetect.h"
#include "ThumbnailWorker.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

const QString kSceneCaption = QStringLiteral("シーン検出");
constexpr int BoxWidth = 121;
constexpr int BoxHeight = 91;

QString modeName(FrameStripState::Mode mode) {
    switch (mode) {
    case FrameStripState::Mode::Minutes:
        return QStringLiteral("分");
    case FrameStripState::Mode::Seconds:
        return QStringLiteral("秒");
    case FrameStripState::Mode::None:
        return QStringLiteral("なし");
    }
    return {};
}

// One thumbnail box: shows a frame, tells its box number when pointed at, clicked, double
// clicked or right clicked.
class ThumbnailBox : public QLabel {
public:
    ThumbnailBox(int box, QWidget* parent) : QLabel(parent), m_box(box) {
        setFixedSize(BoxWidth + 2, BoxHeight + 2);
        setAlignment(Qt::AlignCenter);
        setFrameShape(QFrame::Box);
        // The bands of a wide movie's thumbnail, as on its part pictures.
        setStyleSheet(QStringLiteral("QLabel { background: #181818; border: 1px solid #606060; }"
                                     "QLabel:focus { border: 2px solid #4080ff; }"));
        setObjectName(QStringLiteral("thumbnail%1").arg(box));
        setFocusPolicy(Qt::StrongFocus);
        setEntry(QString());
    }
    std::function<void(int)> onHover, onClick, onDoubleClick;
    std::function<void(int, const QPoint&)> onMenu;

    // The time text the box stands for; empty: an empty box.
    void setEntry(const QString& timeText) {
        m_time = timeText;
        clear();
        m_exact = false;
        setToolTip(timeText);
        setAccessibleName(timeText.isEmpty() ? QStringLiteral("サムネイル%1（空き）").arg(m_box)
                                             : timeText);
    }
    void setPicture(const QImage& picture, bool exact) {
        if (m_time.isEmpty())
            return;
        setPixmap(QPixmap::fromImage(picture));
        m_exact = exact;
        setAccessibleDescription(exact ? QString() : QStringLiteral("サーチ中"));
    }
    bool hasEntry() const { return !m_time.isEmpty(); }
    bool exact() const { return m_exact; }

protected:
    void enterEvent(QEnterEvent* event) override {
        QLabel::enterEvent(event);
        if (onHover)
            onHover(m_box);
    }
    void focusInEvent(QFocusEvent* event) override {
        QLabel::focusInEvent(event);
        if (onHover)
            onHover(m_box);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && onClick)
            onClick(m_box);
        QLabel::mousePressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && onDoubleClick)
            onDoubleClick(m_box);
    }
    void contextMenuEvent(QContextMenuEvent* event) override {
        if (onMenu)
            onMenu(m_box, event->globalPos());
    }
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onDoubleClick)
            onDoubleClick(m_box);
        else
            QLabel::keyPressEvent(event);
    }

private:
    int m_box;
    QString m_time;
    bool m_exact = false;
};

// A time bar: the whole movie (minutes) or one minute (seconds), the window of the page shown,
// a marker on the current unit and, on the minutes bar, the scene changes found.
class TimeBar : public QWidget {
public:
    TimeBar(const QString& name, QColor window, QWidget* parent)
        : QWidget(parent), m_windowColour(window) {
        setObjectName(name);
        setFixedHeight(14);
        setMinimumWidth(200);
        setAccessibleName(name);
        setCursor(Qt::PointingHandCursor);
    }
    std::function<void(double x, double width)> onClick;
    std::function<void(double seconds)> onMark;

    void setShape(double windowLeft, double windowWidth, double markerLeft, double markerWidth,
                  bool visible) {
        m_windowLeft = windowLeft;
        m_windowWidth = windowWidth;
        m_markerLeft = markerLeft;
        m_markerWidth = markerWidth;
        m_visible = visible;
        update();
    }
    void setMarks(const QList<double>& seconds, double duration) {
        m_marks = seconds;
        m_duration = duration;
        update();
    }
    QList<double> marks() const { return m_marks; }
    // Where the mark of `seconds` is drawn.
    double markX(double seconds) const {
        return m_duration > 0 ? seconds / m_duration * width() : 0.0;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(40, 40, 48));
        if (m_visible) {
            p.fillRect(QRectF(m_windowLeft, 0, std::max(1.0, m_windowWidth), height()),
                       m_windowColour);
            p.fillRect(QRectF(m_markerLeft, 0, std::max(2.0, m_markerWidth), height()),
                       QColor(255, 60, 60));
        }
        // Scene changes: a bright line with a notch, easy to hit with the pointer.
        p.setRenderHint(QPainter::Antialiasing);
        for (double t : m_marks) {
            const double x = markX(t);
            p.fillRect(QRectF(x - 1, 0, 3, height()), QColor(255, 230, 0));
            const QPointF notch[3] = {{x - 4, 0}, {x + 4, 0}, {x, 5}};
            p.setBrush(QColor(255, 255, 255));
            p.setPen(Qt::NoPen);
            p.drawPolygon(notch, 3);
        }
    }
    void mousePressEvent(QMouseEvent* event) override {
        const double x = event->position().x();
        for (double t : m_marks)
            if (std::abs(markX(t) - x) <= 3.0 && onMark) {
                onMark(t);
                return;
            }
        if (onClick)
            onClick(x, width());
    }

private:
    QColor m_windowColour;
    double m_windowLeft = 0, m_windowWidth = 0, m_markerLeft = 0, m_markerWidth = 0;
    bool m_visible = false;
    QList<double> m_marks;
    double m_duration = 0;
};

// The preview's position over the whole movie; a press seeks there.
class PositionBar : public QWidget {
public:
    explicit PositionBar(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("positionBar"));
        setFixedHeight(8);
        setAccessibleName(QStringLiteral("再生位置"));
        setCursor(Qt::PointingHandCursor);
    }
    std::function<void(double fraction)> onPress;
    void setFraction(double fraction) {
        m_fraction = std::clamp(fraction, 0.0, 1.0);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(60, 60, 60));
        p.fillRect(QRectF(0, 0, width() * m_fraction, height()), QColor(80, 160, 255));
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (onPress && width() > 0)
            onPress(std::clamp(event->position().x() / width(), 0.0, 1.0));
    }

private:
    double m_fraction = 0;
};

} // namespace

struct FrameStripPanel::Ui {
    QSlider* mode = nullptr;
    QFrame* indicator = nullptr;
    QLabel* durationLabel = nullptr;
    QLabel* busy = nullptr;
    QLabel* timeLabel = nullptr;
    std::array<ThumbnailBox*, FrameStripState::PageSize> boxes{};
    TimeBar* minutesBar = nullptr;
    TimeBar* secondsBar = nullptr;
    QPushButton* previous = nullptr;
    QPushButton* next = nullptr;
    QPushButton* back = nullptr;
    QLabel* positionLabel = nullptr;
    PositionBar* positionBar = nullptr;
    QPushButton* scenes = nullptr;
    QPushButton* index = nullptr;
    QProgressBar* sceneProgress = nullptr;
    std::array<QLineEdit*, 5> partTimes{};
    std::array<QPushButton*, 5> partButtons{};
    QMenu* popup = nullptr;

    ThumbnailWorker worker;
    SceneDetector detector;
    quint64 generation = 0;
    QList<int> requestBoxes; // the box of each thumbnail asked for
    FrameStripState::Mode requestMode = FrameStripState::Mode::None;
    int requestPage = 0;
    bool pending = false;  // a page waits for the panel to be shown
    bool scanning = false; // a scene scan runs for the movie shown
    int popupBox = 0;
    int selectedPart = 1;
    double duration = 0.0;
    double indexStart = 0.0; // where the frame index begins, seconds
    double position = 0.0;   // the preview's playing position, seconds
    double frameRate = 0.0;
    QList<double> sceneTimes;
};

FrameStripPanel::FrameStripPanel(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui>()), m_state(std::make_unique<FrameStripState>()) {
    Ui& ui = *m_ui;
    setAccessibleName(QStringLiteral("フレーム一覧"));

    ui.mode = new QSlider(Qt::Horizontal, this);
    ui.mode->setObjectName(QStringLiteral("modeSlider"));
    ui.mode->setRange(1, 3);
    ui.mode->setPageStep(1);
    ui.mode->setTickPosition(QSlider::TicksBelow);
    ui.mode->setFixedWidth(60);
    ui.mode->setAccessibleName(QStringLiteral("表示モード"));
    ui.indicator = new QFrame(this);
    ui.indicator->setObjectName(QStringLiteral("modeIndicator"));
    ui.indicator->setFixedSize(16, 16);
    ui.indicator->setAutoFillBackground(true);
    ui.durationLabel = new QLabel(this);
    ui.durationLabel->setObjectName(QStringLiteral("durationLabel"));
    ui.busy = new QLabel(QStringLiteral("サーチ中"), this);
    ui.busy->setObjectName(QStringLiteral("busyLabel"));
    ui.busy->setAccessibleName(ui.busy->text());
    ui.busy->setStyleSheet(QStringLiteral("color: #d04000; font-weight: bold;"));
    ui.busy->hide();
    ui.timeLabel = new QLabel(this);
    ui.timeLabel->setObjectName(QStringLiteral("timeLabel"));
    ui.timeLabel->setMinimumWidth(60);
    ui.timeLabel->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    ui.previous = new QPushButton(QStringLiteral("＜"), this);
    ui.next = new QPushButton(QStringLiteral("＞"), this);
    ui.back = new QPushButton(QStringLiteral("<<"), this);
    ui.previous->setAccessibleDescription(QStringLiteral("前のページ"));
    ui.next->setAccessibleDescription(QStringLiteral("次のページ"));
    ui.back->setAccessibleDescription(QStringLiteral("分の一覧に戻る"));
    for (QPushButton* b : {ui.previous, ui.next, ui.back}) {
        b->setAccessibleName(b->text());
        b->setToolTip(b->accessibleDescription());
        b->setFixedWidth(36);
    }
    ui.scenes = new QPushButton(kSceneCaption, this);
    ui.scenes->setObjectName(QStringLiteral("sceneButton"));
    ui.scenes->setAccessibleName(ui.scenes->text());
    ui.index = new QPushButton(QStringLiteral("インデックス"), this);
    ui.index->setObjectName(QStringLiteral("indexButton"));
    ui.index->setAccessibleName(QStringLiteral("フレームインデックス"));
    ui.index->setToolTip(QStringLiteral("プレビューの位置から2秒ごとのフレームを並べます"));
    ui.sceneProgress = new QProgressBar(this);
    ui.sceneProgress->setObjectName(QStringLiteral("sceneProgress"));
    ui.sceneProgress->setAccessibleName(QStringLiteral("シーン検出の進み"));
    ui.sceneProgress->setRange(0, 100);
    ui.sceneProgress->setFixedWidth(100);
    ui.sceneProgress->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(ui.mode);
    top->addWidget(ui.indicator);
    top->addWidget(ui.durationLabel);
    top->addStretch();
    top->addWidget(ui.busy);
    top->addWidget(ui.timeLabel);
    top->addWidget(ui.scenes);
    top->addWidget(ui.sceneProgress);

    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    for (int i = 0; i < FrameStripState::PageSize; ++i) {
        auto* box = new ThumbnailBox(i + 1, this);
        box->onHover = [this](int b) { hovered(b); };
        box->onClick = [this](int b) {
            const FrameStripState::Entry e = m_state->entry(b);
            if (e.box)
                emit seekRequested(e.seconds);
        };
        box->onDoubleClick = [this](int b) { doubleClicked(b); };
        box->onMenu = [this](int b, const QPoint& at) { contextMenuFor(b, at); };
        ui.boxes[size_t(i)] = box;
        grid->addWidget(box, i / FrameStripState::Columns, i % FrameStripState::Columns);
    }

    ui.minutesBar = new TimeBar(QStringLiteral("分のバー"), QColor(128, 128, 255), this);
    ui.secondsBar = new TimeBar(QStringLiteral("秒のバー"), QColor(0, 200, 0), this);
    auto* pager = new QHBoxLayout;
    pager->addWidget(ui.back);
    pager->addWidget(ui.previous);
    pager->addWidget(ui.next);
    pager->addStretch();
    pager->addWidget(ui.index);

    ui.positionLabel = new QLabel(QStringLiteral("0"), this);
    ui.positionLabel->setObjectName(QStringLiteral("positionLabel"));
    ui.positionLabel->setAccessibleName(ui.positionLabel->text());
    // Room for the longest position shown, so the window does not grow as it plays.
    ui.positionLabel->setFixedWidth(
        ui.positionLabel->fontMetrics().horizontalAdvance(QStringLiteral("000000.0000")) + 4);
    ui.positionBar = new PositionBar(this);
    auto* positionRow = new QHBoxLayout;
    positionRow->addWidget(ui.positionLabel);
    positionRow->addWidget(ui.positionBar, 1);

    auto* parts = new QGridLayout;
    auto* partsCaption = new QLabel(QStringLiteral("パートの時間"), this);
    partsCaption->setAccessibleName(partsCaption->text());
    parts->addWidget(partsCaption, 0, 0, 1, 2);
    for (int k = 0; k < 5; ++k) {
        auto* button = new QPushButton(QStringLiteral("時間設定 %1").arg(k + 1), this);
        button->setAccessibleName(button->text());
        button->setToolTip(QStringLiteral("指した時間をパート%1の時間にする").arg(k + 1));
        button->setFixedWidth(100);
        button->setObjectName(QStringLiteral("timeButton%1").arg(k + 1));
        auto* field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("partTime%1").arg(k + 1));
        field->setAccessibleName(QStringLiteral("パート%1の時間").arg(k + 1));
        field->setFixedWidth(70);
        connect(button, &QPushButton::clicked, this,
                [this, k] { pickTime(k + 1, m_state->currentTime()); });
        ui.partButtons[size_t(k)] = button;
        ui.partTimes[size_t(k)] = field;
        parts->addWidget(button, k + 1, 0);
        parts->addWidget(field, k + 1, 1);
    }
    parts->setRowStretch(6, 1);

    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addLayout(grid);
    left->addWidget(ui.minutesBar);
    left->addWidget(ui.secondsBar);
    left->addLayout(pager);
    left->addLayout(positionRow);
    auto* main = new QHBoxLayout(this);
    main->addLayout(left);
    main->addSpacing(12);
    main->addLayout(parts);
    main->addStretch();

    ui.popup = new QMenu(this);
    ui.popup->setObjectName(QStringLiteral("thumbnailMenu"));
    QMenu* save = ui.popup->addMenu(QStringLiteral("画像保存"));
    QMenu* time = ui.popup->addMenu(QStringLiteral("時間設定"));
    auto popupTime = [this] {
        const FrameStripState::Entry e = m_state->entry(m_ui->popupBox);
        return e.box ? e.seconds : -1.0;
    };
    for (int target = 0; target <= 5; ++target) {
        const QString caption = target == 0 ? QStringLiteral("メイン") : QString::number(target);
        connect(save->addAction(caption), &QAction::triggered, this, [this, target, popupTime] {
            const double t = popupTime();
            if (t >= 0)
                emit pictureRequested(target, t);
        });
        if (target > 0)
            connect(time->addAction(caption), &QAction::triggered, this, [this, target, popupTime] {
                const double t = popupTime();
                if (t >= 0)
                    pickTime(target, t);
            });
    }

    connect(ui.mode, &QSlider::valueChanged, this, &FrameStripPanel::modeChanged);
    connect(ui.previous, &QPushButton::clicked, this, [this] {
        if (m_state->previousPage())
            showStrip();
    });
    connect(ui.next, &QPushButton::clicked, this, [this] {
        if (m_state->nextPage())
            showStrip();
    });
    connect(ui.back, &QPushButton::clicked, this, [this] { showMinutes(); });
    ui.minutesBar->onClick = [this](double x, double w) {
        if (m_state->clickMinutesBar(x, w))
            showStrip();
    };
    ui.minutesBar->onMark = [this](double seconds) { pickTime(m_ui->selectedPart, seconds); };
    ui.secondsBar->onClick = [this](double x, double w) {
        if (m_state->clickSecondsBar(x, w))
            showStrip();
    };
    ui.positionBar->onPress = [this](double fraction) {
        if (m_ui->duration > 0)
            emit seekRequested(m_ui->duration * fraction);
    };
    connect(ui.index, &QPushButton::clicked, this, [this] { indexFromPosition(); });
    connect(ui.scenes, &QPushButton::clicked, this, [this] {
        if (m_ui->scanning) {
            m_ui->detector.cancel();
            scenesDone({}, false, false);
        } else {
            detectScenes();
        }
    });

    connect(&ui.worker, &ThumbnailWorker::thumbnailReady, this, &FrameStripPanel::thumbnailReady);
    connect(&ui.worker, &ThumbnailWorker::pageFinished, this, &FrameStripPanel::pageFinished);
    connect(&ui.worker, &ThumbnailWorker::movieOpened, this,
            [this](const QString& file, const QSize& native, double frameRate) {
                if (file != m_state->movieFile())
                    return;
                if (native.isEmpty()) {
                    // Missing, damaged or no movie at all: an empty strip, and no message.
                    m_state->setMovie(file, 0);
                    m_ui->worker.cancel();
                    m_ui->generation = m_ui->worker.generation();
                    m_ui->busy->hide();
                    for (ThumbnailBox* box : m_ui->boxes)
                        box->setEntry(QString());
                    updateBars();
                    return;
                }
                m_ui->frameRate = frameRate;
                QString text = QString::number(m_state->duration());
                if (frameRate > 0)
                    text +=
                        QLatin1Char(':') +
                        QString::number(qint64(std::floor(m_state->duration() * frameRate + 0.5)));
                m_ui->durationLabel->setText(text);
                m_ui->durationLabel->setAccessibleName(text);
            });
    connect(&ui.detector, &SceneDetector::progress, this, [this](int percent) {
        if (m_ui->scanning)
            m_ui->sceneProgress->setValue(percent);
        emit sceneProgress(percent);
    });
    connect(&ui.detector, &SceneDetector::finished, this,
            [this](const QList<double>& seconds, bool complete) {
                // A scan stopped or replaced meanwhile has nothing more to say.
                if (!m_ui->scanning)
                    return;
                scenesDone(seconds, complete, true);
            });

    ui.mode->blockSignals(true);
    ui.mode->setValue(1);
    ui.mode->blockSignals(false);
    modeChanged(1);
    updateBars();
}

FrameStripPanel::~FrameStripPanel() = default;

const FrameStripState& FrameStripPanel::state() const {
    return *m_state;
}

int FrameStripPanel::currentTime() const {
    return m_state->currentTime();
}

void FrameStripPanel::setWorkFolder(const QString& tempDir) {
    m_state->setWorkFolder(tempDir);
}

void FrameStripPanel::setMovie(const QString& file, double duration) {
    Ui& ui = *m_ui;
    ui.detector.cancel();
    scenesDone({}, false, false);
    ui.duration = std::isfinite(duration) && duration > 0 ? duration : 0.0;
    m_state->setMovie(file, ui.duration);
    ui.worker.setMovie(file);
    ui.generation = ui.worker.generation();
    ui.frameRate = 0;
    ui.sceneTimes.clear();
    ui.minutesBar->setMarks({}, ui.duration);
    ui.durationLabel->setText(QString::number(m_state->duration()));
    ui.durationLabel->setAccessibleName(ui.durationLabel->text());
    ui.timeLabel->clear();
    ui.timeLabel->setAccessibleName(QString());
    for (ThumbnailBox* box : ui.boxes)
        box->setEntry(QString());
    showMinutes();
}

void FrameStripPanel::clearMovie() {
    setMovie(QString(), 0);
}

void FrameStripPanel::setPosition(double seconds) {
    if (!std::isfinite(seconds))
        seconds = 0;
    m_ui->position = seconds;
    const QString text = QString::number(seconds, 'f', 3);
    m_ui->positionLabel->setText(text);
    m_ui->positionLabel->setAccessibleName(text);
    if (m_ui->duration > 0)
        m_ui->positionBar->setFraction(seconds / m_ui->duration);
}

void FrameStripPanel::showMinutes() {
    if (m_ui->mode->value() != 1) {
        m_ui->mode->setValue(1); // its change shows the strip
        return;
    }
    modeChanged(1);
}

void FrameStripPanel::setPartTime(int part, const QString& text) {
    if (part >= 1 && part <= 5)
        m_ui->partTimes[size_t(part - 1)]->setText(text);
}

QString FrameStripPanel::partTime(int part) const {
    return part >= 1 && part <= 5 ? m_ui->partTimes[size_t(part - 1)]->text() : QString();
}

int FrameStripPanel::selectedPart() const {
    return m_ui->selectedPart;
}

void FrameStripPanel::setSelectedPart(int part) {
    if (part >= 1 && part <= 5)
        m_ui->selectedPart = part;
}

void FrameStripPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_ui->pending)
        showStrip();
    else if (m_state->mode() == FrameStripState::Mode::None)
        showFrameIndex(m_ui->indexStart);
}

void FrameStripPanel::modeChanged(int value) {
    const auto mode = FrameStripState::Mode(std::clamp(value, 1, 3));
    const bool show = m_state->setMode(mode);
    const QColor colour = FrameStripState::indicatorColour(m_state->mode());
    QPalette palette = m_ui->indicator->palette();
    palette.setColor(QPalette::Window, colour);
    m_ui->indicator->setPalette(palette);
    const QString name = QStringLiteral("表示モード: ") + modeName(m_state->mode());
    m_ui->indicator->setAccessibleName(name);
    m_ui->mode->setAccessibleDescription(modeName(m_state->mode()));
    m_ui->indicator->setToolTip(name);
    if (show)
        showStrip();
    else
        updateBars();
    if (m_state->mode() == FrameStripState::Mode::None)
        showFrameIndex(m_ui->indexStart);
}

void FrameStripPanel::showFrameIndex(double start) {
    Ui& ui = *m_ui;
    ui.indexStart = std::isfinite(start) ? std::clamp(start, 0.0, std::max(0.0, ui.duration)) : 0;
    if (m_state->mode() != FrameStripState::Mode::None || !m_state->hasMovie() ||
        ui.duration <= 0 || !isVisible())
        return;
    ThumbnailWorker::Page page;
    ui.requestBoxes.clear();
    for (int i = 0; i < FrameStripState::PageSize; ++i) {
        const double t = ui.indexStart + 2.0 * i;
        const bool inside = t <= ui.duration;
        ui.boxes[size_t(i)]->setEntry(inside ? FrameStripState::timeText(int(t)) : QString());
        if (!inside)
            continue;
        page.times << t;
        ui.requestBoxes << i + 1;
    }
    page.forward = true; // half a minute of the movie: one forward decode
    ui.requestMode = FrameStripState::Mode::None;
    ui.generation = ui.worker.requestPage(page);
    ui.busy->show();
}

void FrameStripPanel::indexFromPosition() {
    if (!m_state->hasMovie())
        return;
    m_ui->indexStart = m_ui->position;
    if (m_ui->mode->value() != 3)
        m_ui->mode->setValue(3); // its change shows the index from indexStart
    else
        showFrameIndex(m_ui->position);
}

void FrameStripPanel::showStrip() {
    Ui& ui = *m_ui;
    updateBars();
    if (m_state->mode() == FrameStripState::Mode::None)
        return;
    if (!isVisible()) {
        // Nothing is decoded for a strip nobody sees; the page is made when it is shown.
        ui.pending = true;
        ui.worker.cancel();
        ui.busy->hide();
        return;
    }
    ui.pending = false;
    const QList<FrameStripState::Entry> entries = m_state->pageEntries();
    for (int i = 0; i < FrameStripState::PageSize; ++i)
        ui.boxes[size_t(i)]->setEntry(
            i < entries.size() ? FrameStripState::timeText(int(entries[i].seconds)) : QString());

    ThumbnailWorker::Page page;
    ui.requestBoxes.clear();
    const bool made = m_state->pageMade();
    for (const FrameStripState::Entry& e : entries) {
        if (made) {
            const QImage kept = Picture::load(e.file);
            if (!kept.isNull()) {
                ui.boxes[size_t(e.box - 1)]->setPicture(kept, true);
                continue;
            }
        }
        // Not made yet, or its file went missing: made again.
        page.times << e.seconds;
        page.files << e.file;
        ui.requestBoxes << e.box;
    }
    ui.requestMode = m_state->mode();
    ui.requestPage = m_state->mode() == FrameStripState::Mode::Minutes ? m_state->minutePage()
                                                                       : m_state->secondPage();
    page.forward = m_state->mode() == FrameStripState::Mode::Seconds;
    if (page.times.isEmpty()) {
        ui.worker.cancel();
        ui.generation = ui.worker.generation();
        ui.busy->hide();
        return;
    }
    ui.generation = ui.worker.requestPage(page);
    ui.busy->show();
}

void FrameStripPanel::updateBars() {
    Ui& ui = *m_ui;
    const auto mode = m_state->mode();
    const bool have = m_state->hasMovie() && m_state->duration() > 0;
    FrameStripState minutes = *m_state;
    minutes.setMode(FrameStripState::Mode::Minutes);
    const double mw = ui.minutesBar->width();
    const bool minutesShown = have && mode != FrameStripState::Mode::None;
    ui.minutesBar->setShape(minutes.pageWindowLeft(mw),
                            FrameStripState::PageSize * minutes.markerWidth(mw),
                            minutes.markerLeft(mw), minutes.markerWidth(mw), minutesShown);
    const double sw = ui.secondsBar->width();
    const bool secondsShown = have && mode == FrameStripState::Mode::Seconds;
    ui.secondsBar->setShape(m_state->pageWindowLeft(sw),
                            FrameStripState::PageSize * m_state->markerWidth(sw),
                            m_state->markerLeft(sw), m_state->markerWidth(sw), secondsShown);
    ui.minutesBar->setAccessibleDescription(
        minutesShown
            ? QStringLiteral("%1 / %2").arg(m_state->minutePage()).arg(m_state->minutePageCount())
            : QString());
    ui.secondsBar->setAccessibleDescription(
        secondsShown
            ? QStringLiteral("%1 / %2").arg(m_state->secondPage()).arg(FrameStripState::SecondPages)
            : QString());
}

void FrameStripPanel::hovered(int box) {
    const QString text = m_state->hover(box);
    if (text.isEmpty())
        return;
    m_ui->timeLabel->setText(text);
    m_ui->timeLabel->setAccessibleName(text);
    updateBars();
}

void FrameStripPanel::doubleClicked(int box) {
    if (!m_state->doubleClick(box))
        return;
    m_ui->mode->blockSignals(true);
    m_ui->mode->setValue(2);
    m_ui->mode->blockSignals(false);
    modeChanged(2);
}

void FrameStripPanel::contextMenuFor(int box, const QPoint& globalPos) {
    if (!m_state->entry(box).box)
        return;
    hovered(box);
    m_ui->popupBox = box;
    m_ui->popup->popup(globalPos);
}

void FrameStripPanel::pickTime(int part, double seconds) {
    if (part < 1 || part > 5 || !m_state->hasMovie())
        return;
    setPartTime(part, QString::number(qint64(std::floor(seconds))));
    emit timePicked(part, std::floor(seconds));
}

void FrameStripPanel::thumbnailReady(quint64 generation, int index, const QImage& picture,
                                     bool exact) {
    Ui& ui = *m_ui;
    // A thumbnail of a page the user has left lands nowhere.
    if (generation != ui.generation || generation != ui.worker.generation() || index < 0 ||
        index >= ui.requestBoxes.size())
        return;
    ThumbnailBox* box = ui.boxes[size_t(ui.requestBoxes[index] - 1)];
    if (box->exact() && !exact)
        return;
    box->setPicture(picture, exact);
}

void FrameStripPanel::pageFinished(quint64 generation, bool complete) {
    Ui& ui = *m_ui;
    if (generation != ui.generation || generation != ui.worker.generation())
        return;
    ui.busy->hide();
    if (complete)
        m_state->setPageMade(ui.requestMode, ui.requestPage);
}

void FrameStripPanel::detectScenes() {
    Ui& ui = *m_ui;
    if (!m_state->hasMovie() || ui.duration <= 0)
        return;
    ui.scanning = true;
    ui.sceneProgress->setValue(0);
    ui.sceneProgress->show();
    ui.scenes->setText(QStringLiteral("中止"));
    ui.scenes->setAccessibleName(ui.scenes->text());
    ui.detector.start(m_state->movieFile(), ui.duration);
}

void FrameStripPanel::scenesDone(const QList<double>& seconds, bool complete, bool tell) {
    Ui& ui = *m_ui;
    ui.scanning = false;
    ui.sceneProgress->hide();
    ui.scenes->setText(kSceneCaption);
    ui.scenes->setAccessibleName(ui.scenes->text());
    // A scan that ran to its end always says what came of it; one the user stopped does not.
    if (tell && !complete)
        Messages::show(this,
                       QStringLiteral("動画を読み取れなかったため、シーンを検出できませんでした。"),
                       kSceneCaption, MsgIcon::Exclamation);
    else if (tell && seconds.isEmpty())
        Messages::show(this, QStringLiteral("シーンの切り替わりは見つかりませんでした"),
                       kSceneCaption, MsgIcon::Information);
    if (!complete)
        return;
    ui.sceneTimes = seconds;
    ui.minutesBar->setMarks(seconds, ui.duration);
    ui.minutesBar->setToolTip(
        seconds.isEmpty()
            ? QString()
            : QStringLiteral("シーンの変わり目: クリックで選択中のパートの時間にします"));
    emit scenesFound(seconds);
}
