#include "PlaybackWindow.h"

#include "ControlBar.h"
#include "DesktopDisplay.h"
#include "DesktopScreenSaver.h"
#include "PictureBox.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWheelEvent>

namespace {

using PC = PlaybackController;

constexpr int PanelMargin = 8;
constexpr int LabelHeight = 34; // two lines: the title, and the part's time

// What each cell of the strip does, for its tool tip and the accessibility tree.
const char* const CellNames[PC::Cells] = {"メニューに戻る", "前の動画",  "次の動画", "",
                                          "前のパート",     "次のパート"};

// The template of the control strip: six cells of 31 × 46 from x = 2, the normal look in
// the upper band and the highlighted look from y = 47.
QImage stripTemplate() {
    const int width = PC::CellLeft * 2 + PC::CellWidth * PC::Cells;
    QImage image(width, PC::HighlightTop + PC::CellHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(16, 17, 20, 220));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int band = 0; band < 2; ++band) {
        const int top = band == 0 ? 0 : PC::HighlightTop;
        const QColor face = band == 0 ? QColor(46, 48, 55) : QColor(61, 127, 217);
        const QColor symbol = band == 0 ? QColor(214, 216, 222) : Qt::white;
        for (int cell = 0; cell < PC::Cells; ++cell) {
            const QRectF r(PC::CellLeft + PC::CellWidth * cell + 1.5, top + 3.5, PC::CellWidth - 3,
                           PC::CellHeight - 7);
            if (cell == PC::BlankCell)
                continue;
            p.setPen(QPen(QColor(90, 93, 102), 1));
            p.setBrush(face);
            p.drawRoundedRect(r, 4, 4);
            p.setPen(Qt::NoPen);
            p.setBrush(symbol);
            const QPointF c = r.center();
            QPainterPath path;
            auto triangle = [&](double x, double dir) { // dir +1 points right
                path.moveTo(x, c.y() - 6);
                path.lineTo(x + dir * 8, c.y());
                path.lineTo(x, c.y() + 6);
                path.closeSubpath();
            };
            switch (cell) {
            case PC::BackCell: // a return arrow
                path.moveTo(c.x() - 8, c.y() - 2);
                path.lineTo(c.x() - 2, c.y() - 8);
                path.lineTo(c.x() - 2, c.y() - 4);
                path.lineTo(c.x() + 7, c.y() - 4);
                path.lineTo(c.x() + 7, c.y() + 8);
                path.lineTo(c.x() + 3, c.y() + 8);
                path.lineTo(c.x() + 3, c.y());
                path.lineTo(c.x() - 2, c.y());
                path.lineTo(c.x() - 2, c.y() + 4);
                path.closeSubpath();
                break;
            case PC::PreviousMovieCell:
                path.addRect(c.x() - 8, c.y() - 6, 2, 12);
                triangle(c.x() + 1, -1);
                triangle(c.x() + 8, -1);
                break;
            case PC::NextMovieCell:
                triangle(c.x() - 8, 1);
                triangle(c.x() - 1, 1);
                path.addRect(c.x() + 6, c.y() - 6, 2, 12);
                break;
            case PC::PreviousPartCell:
                path.addRect(c.x() - 6, c.y() - 6, 2, 12);
                triangle(c.x() + 4, -1);
                break;
            case PC::NextPartCell:
                triangle(c.x() - 4, 1);
                path.addRect(c.x() + 4, c.y() - 6, 2, 12);
                break;
            default:
                break;
            }
            p.drawPath(path);
        }
    }
    return image;
}

// A cell of the strip as a button a screen reader can press. The strip draws the cells and
// takes the pointer; the keys stay the window's.
class StripCell : public QAbstractButton {
public:
    StripCell(const QString& name, QWidget* parent) : QAbstractButton(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(name);
    }

protected:
    void paintEvent(QPaintEvent*) override {}
};

QPalette blackPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, QColor(236, 236, 240));
    return palette;
}

} // namespace

PlaybackWindow::PlaybackWindow(PlayerState& state, Options options, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      m_controller(state,
                   PlaybackController::Platform{
                       options.display      ? options.display
                       : options.useDesktop ? DisplayBackendFactory(&makeDesktopDisplayBackend)
                                            : DisplayBackendFactory(),
                       options.screenSaver ? options.screenSaver
                       : options.useDesktop
                           ? ScreenSaverInhibitorFactory(&makeDesktopScreenSaverInhibitor)
                           : ScreenSaverInhibitorFactory()}),
      m_options(std::move(options)) {
    setAccessibleName(QStringLiteral("全画面再生"));
    setWindowTitle(QStringLiteral("Orvo"));
    setPalette(blackPalette());
    setAutoFillBackground(true);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);

    if (m_options.video)
        m_video = m_options.video(this);
    if (m_video) {
        QWidget* w = m_video->widget();
        w->setAccessibleName(QStringLiteral("動画"));
        w->setFocusProxy(this);
        w->installEventFilter(this);
        m_video->onPointerMoved = [this](QPoint pos) {
            m_controller.videoPointerMoved(m_video->widget()->mapTo(this, pos));
        };
        m_video->onEndOfStream = [this] { m_controller.endOfStream(); };
        m_video->onNewStream = [this] { m_controller.newStream(); };
        m_controller.setPlayer(m_video.get());
    }

    m_strip = new PictureBox(this);
    m_strip->setAccessibleName(QStringLiteral("コントロール"));
    m_strip->installEventFilter(this);
    connect(m_strip, &PictureBox::clicked, &m_controller, &PlaybackController::stripClicked);
    // The cells by name, pressable from the accessibility tree; the strip itself takes the
    // pointer.
    for (int cell = 0; cell < PC::Cells; ++cell) {
        if (!*CellNames[cell])
            continue;
        auto* button = new StripCell(QString::fromUtf8(CellNames[cell]), m_strip);
        button->setGeometry(PC::CellLeft + PC::CellWidth * cell, 0, PC::CellWidth, PC::CellHeight);
        connect(button, &QAbstractButton::clicked, this,
                [this, cell] { m_controller.activateCell(cell); });
        m_stripCells[cell] = button;
    }
    m_strip->hide();

    // The player's own bar beside the strip: position, time, pause and volume.
    m_controlBar = new ControlBar(ControlBar::Shape::Wide, this);
    m_controlBar->setTransport(m_video.get());
    m_controlBar->hide();

    m_panel = new QWidget(this);
    m_panel->setAccessibleName(QStringLiteral("パート"));
    m_panel->setAutoFillBackground(true);
    QPalette panelPalette = blackPalette();
    panelPalette.setColor(QPalette::Window, QColor(24, 25, 29, 235));
    m_panel->setPalette(panelPalette);
    for (int k = 0; k < PartFile::PartCount; ++k) {
        m_partPictures[k] = new PictureBox(m_panel);
        m_partPictures[k]->setFramed(true);
        connect(m_partPictures[k], &PictureBox::clicked, this,
                [this, k] { m_controller.partClicked(k); });
        m_partLabels[k] = new QLabel(m_panel);
        m_partLabels[k]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_partLabels[k]->setTextFormat(Qt::RichText);
        QFont f = m_partLabels[k]->font();
        f.setPixelSize(12);
        m_partLabels[k]->setFont(f);
    }
    m_panel->hide();

    m_controller.setStripTemplate(stripTemplate());
    connect(&m_controller, &PlaybackController::changed, this, &PlaybackWindow::sync);
    connect(&m_controller, &PlaybackController::closed, this, [this](int movie, int start) {
        hide();
        emit closed(movie, start);
    });
}

PlaybackWindow::~PlaybackWindow() {
    // Give the display and the screen saver back while the player still exists.
    disconnect(&m_controller, nullptr, this, nullptr);
    m_controller.close();
    m_controller.setPlayer(nullptr);
}

void PlaybackWindow::open(int movie, int startSeconds, const PlaybackOptions& options) {
    QScreen* screen = this->screen();
    if (screen)
        m_controller.setFallbackScreenSize(screen->size());
    m_controller.setOptions(options);
    // The video's OpenGL surface makes its render context when it is first shown; a file given
    // to the player before that would play without a picture. So the window goes on screen
    // first, and the player is given the movie then.
    m_controller.setPlayer(nullptr);
    m_controller.open(movie, startSeconds);
    // Over the whole screen also where no window manager acts on the full-screen request.
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    setGeometry(QRect(origin, m_controller.screenSize()));
    showFullScreen();
    raise();
    activateWindow();
    setFocus();
    if (m_video) {
        m_controller.setPlayer(m_video.get());
        m_video->setControlsShown(false);
        m_controller.playCurrent();
    }
}

void PlaybackWindow::layOut() {
    const QSize screen = m_controller.screenSize();
    if (m_video)
        m_video->widget()->setGeometry(0, 0, m_controller.playerWidth(), screen.height());
    const QImage& strip = m_controller.strip();
    m_strip->setGeometry(0, screen.height() - PC::StripHeight, strip.width(), PC::StripHeight);
    const int barHeight = ControlBar::heightFor(ControlBar::Shape::Wide);
    const int barLeft = strip.width() + PanelMargin;
    m_controlBar->setGeometry(barLeft, screen.height() - (PC::StripHeight + barHeight) / 2,
                              std::max(0, m_controller.playerWidth() - barLeft - PanelMargin),
                              barHeight);
    m_panel->setGeometry(screen.width() - PC::PanelWidth, 0, PC::PanelWidth, screen.height());
    // Five parts one above the other, each a 4:3 picture with its label below.
    const int pictureWidth = PC::PanelWidth - 2 * PanelMargin;
    const int slot = std::max(1, screen.height() / PartFile::PartCount);
    const int pictureHeight =
        std::max(8, std::min(pictureWidth * 3 / 4, slot - LabelHeight - PanelMargin));
    const int pw = std::min(pictureWidth, pictureHeight * 4 / 3);
    for (int k = 0; k < PartFile::PartCount; ++k) {
        const int top = slot * k + PanelMargin / 2;
        m_partPictures[k]->setGeometry((PC::PanelWidth - pw) / 2, top, pw, pictureHeight);
        m_partLabels[k]->setGeometry(PanelMargin / 2, top + pictureHeight + 2,
                                     PC::PanelWidth - PanelMargin, LabelHeight);
    }
}

void PlaybackWindow::sync(unsigned what) {
    if (what & (PC::Geometry | PC::Opened | PC::Strip | PC::Controls))
        layOut();
    if (what & PC::Strip) {
        m_strip->setPicture(m_controller.strip());
        const int cell = m_controller.hoveredCell();
        m_strip->setToolTip(cell >= 0 && cell < PC::Cells ? QString::fromUtf8(CellNames[cell])
                                                          : QString());
    }
    if (what & PC::Controls) {
        m_strip->setVisible(m_controller.controlsShown());
        m_controlBar->setVisible(m_controller.controlsShown() && m_video);
        if (m_controller.controlsShown()) {
            m_strip->raise();
            m_controlBar->raise();
        }
    }
    if (what & PC::Panel) {
        m_panel->setVisible(m_controller.panelShown());
        if (m_controller.panelShown())
            m_panel->raise();
    }
    if (what & PC::Parts) {
        for (int k = 0; k < PartFile::PartCount; ++k) {
            const PC::PartCell& part = m_controller.part(k);
            m_partPictures[k]->setPicture(part.picture);
            m_partPictures[k]->setEnabled(part.enabled);
            m_partPictures[k]->setVisible(!part.picture.isNull() || part.enabled);
            // One paragraph per line: laid out as one text, the time's digits would take the
            // font of the script before them, and the labels' times would differ in size.
            const QStringList lines = part.label.split(QStringLiteral("\r\n"));
            QString html;
            for (const QString& line : lines)
                html += QStringLiteral("<p style=\"margin:0\">%1</p>").arg(line.toHtmlEscaped());
            m_partLabels[k]->setText(part.label.isEmpty() ? QString() : html);
            m_partLabels[k]->setAccessibleName(lines.join(QLatin1Char('\n')));
            const QString title = m_controller.state().parts[k].title;
            const QString name = QStringLiteral("パート %1").arg(k + 1);
            m_partPictures[k]->setToolTip(title);
            m_partPictures[k]->setAccessibleName(title.isEmpty() ? name : name + u' ' + title);
        }
    }
    if (what & PC::Pointer) {
        if (m_controller.pointerShown())
            unsetCursor();
        else
            setCursor(Qt::BlankCursor);
    }
}

bool PlaybackWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_strip && event->type() == QEvent::MouseMove)
        m_controller.stripPointerMoved(static_cast<QMouseEvent*>(event)->position().toPoint().x());
    // The wheel over the video is the window's, however the event was made.
    if (event->type() == QEvent::Wheel && m_video && watched == m_video->widget()) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PlaybackWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        m_controller.back();
        break;
    case Qt::Key_Space:
        m_controller.togglePause();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void PlaybackWindow::wheelEvent(QWheelEvent* event) {
    m_controller.wheel(event->angleDelta().y(), event->modifiers() & Qt::ShiftModifier);
    event->accept();
}

void PlaybackWindow::mouseMoveEvent(QMouseEvent* event) {
    // Where no video widget covers the window (no media engine), the window takes its place.
    m_controller.videoPointerMoved(event->position().toPoint());
}

void PlaybackWindow::closeEvent(QCloseEvent* event) {
    // Closed by the window manager: back to the menu as with the back cell.
    if (m_controller.isOpen())
        m_controller.back();
    event->accept();
}

void PlaybackWindow::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Qt::black);
}
