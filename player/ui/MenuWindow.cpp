#include "MenuWindow.h"

#include "ControlBar.h"
#include "DesktopActions.h"
#include "DesktopDisplay.h"
#include "DiscContract.h"
#include "KeyCodes.h"
#include "Layout.h"
#include "MovieGrid.h"
#include "Picture.h"
#include "PictureBox.h"
#include "PicturePlaces.h"
#include "PreviewPort.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

// The pictures are linked into a static library; registering them pulls them in.
static void initPlayerResources() {
    Q_INIT_RESOURCE(player);
}

namespace {

using Layout::twips;

constexpr int GridLeft = 3720, GridTop = 1020, GridWidth = 5835, GridHeight = 4500;
constexpr int RowHeight = 315; // 13 movie rows, and the header takes the rest of the grid
constexpr int BoxLeft = 3780;
constexpr int BoxSize = 195;
constexpr int ThumbLeft = 120, ThumbTop = 270, ThumbStep = 720, ThumbWidth = 700, ThumbHeight = 540;
constexpr int PartLeft = 3900, PartTop = 6150;
constexpr int HoverLeft = 7680, HoverWidth = 1845, HoverHeight = 1395;
constexpr int UpperStripHeight = 1020;
constexpr int LowerStripLeft = 3705, LowerStripTop = 5880, LowerStripHeight = 1080;

QImage asset(const QString& name) {
    return QImage(QStringLiteral(":/player/") + name);
}
QIcon assetIcon(const QString& name) {
    return QIcon(QStringLiteral(":/player/") + name);
}

// A toolbar icon with a disabled look that shows on the dark toolbar: the style's own greys
// the picture to nearly the same light as the enabled one.
QIcon toolIcon(const QString& name) {
    const QImage picture = asset(name).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage faded(picture.size(), QImage::Format_ARGB32_Premultiplied);
    faded.fill(Qt::transparent);
    {
        QPainter p(&faded);
        p.setOpacity(0.3);
        p.drawImage(0, 0, picture);
    }
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(picture), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(faded), QIcon::Disabled);
    return icon;
}

// Tool tips of the toolbar buttons; the key-less ones are separators.
struct Tool {
    const char* icon;
    const char* tip;
};
constexpr Tool Tools[MenuController::ToolbarButtons] = {
    {"tool_down.png", "下へ"},      {"tool_up.png", "上へ"},        {nullptr, nullptr},
    {"tool_page1.png", "ページ 1"}, {"tool_page2.png", "ページ 2"}, {"tool_page3.png", "ページ 3"},
    {"tool_page4.png", "ページ 4"}, {"tool_page5.png", "ページ 5"}, {nullptr, nullptr},
    {"tool_time.png", "再生時間"},  {"tool_size.png", "サイズ"},    {"tool_codec.png", "Codec"},
};

// The menu's own look: dark, like the film strips around it.
QPalette menuPalette() {
    QPalette p;
    const QColor text(232, 232, 236), dim(112, 115, 124);
    p.setColor(QPalette::Window, QColor(38, 40, 46));
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, QColor(24, 25, 29));
    p.setColor(QPalette::AlternateBase, QColor(32, 33, 38));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(52, 54, 61));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, QColor(78, 81, 90));
    p.setColor(QPalette::Midlight, QColor(64, 66, 74));
    p.setColor(QPalette::Mid, QColor(44, 46, 52));
    p.setColor(QPalette::Dark, QColor(20, 21, 24));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(61, 127, 217));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(250, 248, 236));
    p.setColor(QPalette::ToolTipText, Qt::black);
    p.setColor(QPalette::PlaceholderText, dim);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, dim);
    p.setColor(QPalette::Disabled, QPalette::Base, QColor(32, 33, 38));
    return p;
}

void name(QWidget* w, const QString& text) {
    w->setToolTip(text);
    w->setAccessibleName(text);
}

// A label that shows a value: a screen reader reads the value (the label's own text, which Qt
// announces when it changes) and learns what it is from the description.
void valueLabel(QLabel* label, const QString& what) {
    label->setAccessibleName(QString());
    label->setAccessibleDescription(what);
}

// An action button under the preview: a picture that looks pressed in while the mouse holds it
// down, with a frame and a shadow along its upper and left edges. The Tab key reaches it and
// Space or Enter presses it.
class ActionButton final : public PictureBox {
public:
    explicit ActionButton(QWidget* parent) : PictureBox(parent) { setFocusPolicy(Qt::TabFocus); }
    std::function<void(bool down)> onMouse;

    bool pressedLook() const { return m_look; }
    void setPressedLook(bool on) {
        if (m_look == on)
            return;
        m_look = on;
        update();
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        PictureBox::mousePressEvent(event);
        if (event->button() == Qt::LeftButton && onMouse)
            onMouse(true);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && onMouse)
            onMouse(false);
        PictureBox::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit clicked();
            return;
        }
        PictureBox::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        PictureBox::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        PictureBox::focusOutEvent(event);
        update();
    }
    void paintEvent(QPaintEvent* event) override {
        PictureBox::paintEvent(event);
        QPainter p(this);
        const QRect r = rect().adjusted(0, 0, -1, -1);
        if (hasFocus()) {
            p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
            p.drawRect(r.adjusted(2, 2, -2, -2));
        }
        if (!m_look)
            return;
        p.setPen(QPen(QColor(255, 255, 255, 200), 1));
        p.drawRect(r);
        p.setPen(QPen(QColor(0, 0, 0, 200), 2));
        p.drawLine(r.topLeft() + QPoint(1, 1), r.topRight() + QPoint(-1, 1));
        p.drawLine(r.topLeft() + QPoint(1, 1), r.bottomLeft() + QPoint(1, -1));
    }

private:
    bool m_look = false;
};

// A screen reader sees an action button as a button it can press.
class ActionButtonAccessible final : public QAccessibleWidget {
public:
    explicit ActionButtonAccessible(QWidget* button)
        : QAccessibleWidget(button, QAccessible::Button) {}
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction())
            emit static_cast<ActionButton*>(widget())->clicked();
    }
};

QAccessibleInterface* accessibleActionButton(const QString&, QObject* object) {
    auto* button = dynamic_cast<ActionButton*>(object);
    return button ? new ActionButtonAccessible(button) : nullptr;
}

} // namespace

MenuWindow::MenuWindow(PlayerState& state, QWidget* parent)
    : MenuWindow(state, Options{}, parent) {}

MenuWindow::MenuWindow(PlayerState& state, const Options& options, QWidget* parent)
    : QWidget(parent), m_state(state), m_menu(state), m_options(options) {
    initPlayerResources();
    static const bool accessibleButtons = [] {
        QAccessible::installFactory(&accessibleActionButton);
        return true;
    }();
    Q_UNUSED(accessibleButtons);
    setAccessibleName(QStringLiteral("Orvo"));
    setWindowIcon(assetIcon(QStringLiteral("orvo.png")));
    setFixedSize(Twips::toPixels(Layout::ClientWidth), Twips::toPixels(Layout::ClientHeight));
    setPalette(menuPalette());
    setAutoFillBackground(true);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    build();
    if (!options.desktop)
        m_ownDesktop = makeDesktopActions();
    m_menu.setDesktop(options.desktop ? options.desktop : m_ownDesktop.get());
    const PlaybackWindow::Options& playback = options.playback;
    m_menu.setDisplayBackend(playback.display ? playback.display
                             : playback.useDesktop
                                 ? DisplayBackendFactory(&makeDesktopDisplayBackend)
                                 : DisplayBackendFactory());
    connect(&m_menu, &MenuController::changed, this, &MenuWindow::sync);
    connect(&m_menu, &MenuController::fullScreenRequested, this, &MenuWindow::openPlayback);
    connect(&m_menu, &MenuController::mainWindowRequested, this, [this] {
        // The playback window just opened goes, and the menu comes back.
        if (m_playback && m_playback->isVisible())
            m_playback->close();
        show();
        raise();
        activateWindow();
    });
    qApp->installEventFilter(this);
}

MenuWindow::~MenuWindow() {
    m_menu.setPreview(nullptr);
}

bool MenuWindow::startPreview() {
    if (m_previewTried || !m_options.preview)
        return m_engine != nullptr;
    m_previewTried = true;
    const PreviewFactory factory = m_options.factory ? m_options.factory : previewModuleFactory();
    m_engine = factory(m_videoArea->parentWidget(), asset(QStringLiteral("preview_idle.png")),
                       m_options.media);
    if (!m_engine)
        return false; // the menu works without its preview
    QWidget* video = m_engine->videoWidget();
    video->setGeometry(m_videoArea->geometry());
    video->show();
    m_videoArea->hide();
    // The player's own controls: a bar along the bottom of the picture, over it.
    m_controlBar = new ControlBar(ControlBar::Shape::Narrow, m_videoArea->parentWidget());
    const QRect area = m_videoArea->geometry();
    const int barHeight = ControlBar::heightFor(ControlBar::Shape::Narrow);
    m_controlBar->setGeometry(area.left(), area.bottom() + 1 - barHeight, area.width(), barHeight);
    m_controlBar->setTransport(m_engine->port());
    m_controlBar->hide();
    m_menu.setPreview(m_engine->port());
    return true;
}

void MenuWindow::openPlayback(int movie, int startSeconds) {
    if (!m_playback) {
        PlaybackWindow::Options options = m_options.playback;
        if (!options.video)
            options.video = [this](QWidget* parent) -> std::unique_ptr<PlaybackVideo> {
                return m_engine ? m_engine->createPlaybackVideo(parent) : nullptr;
            };
        m_playback = std::make_unique<PlaybackWindow>(m_state, std::move(options));
        connect(m_playback.get(), &PlaybackWindow::closed, this, [this](int m, int start) {
            m_menu.playbackClosed(m, start);
            show();
            raise();
            activateWindow();
        });
    }
    hide();
    m_playback->open(movie, startSeconds,
                     PlaybackOptions{m_menu.screenSaverOff(), m_menu.playbackDisplayMode()});
}

void MenuWindow::build() {
    // Film strips: the thumbnails above, the parts below.
    m_upperStrip = new PictureBox(this);
    m_upperStrip->setGeometry(twips(0, 0, Layout::ClientWidth, UpperStripHeight));
    m_upperStrip->setPicture(asset(QStringLiteral("film_upper.png")));
    m_upperStrip->setAccessibleName(QStringLiteral("フィルム"));
    connect(m_upperStrip, &PictureBox::pointerMoved, &m_menu,
            &MenuController::pointerOverBackground);
    m_lowerStrip = new PictureBox(this);
    m_lowerStrip->setGeometry(twips(LowerStripLeft, LowerStripTop,
                                    Layout::ClientWidth - LowerStripLeft, LowerStripHeight));
    m_lowerStrip->setPicture(asset(QStringLiteral("film_lower.png")));
    m_lowerStrip->setAccessibleName(QStringLiteral("フィルム"));
    connect(m_lowerStrip, &PictureBox::pointerMoved, &m_menu,
            &MenuController::pointerOverBackground);

    for (int k = 1; k <= MenuController::PageSize; ++k) {
        auto* box = new PictureBox(this);
        box->setGeometry(twips(ThumbLeft + ThumbStep * (k - 1), ThumbTop, ThumbWidth, ThumbHeight));
        box->setCursor(Qt::PointingHandCursor);
        connect(box, &PictureBox::clicked, &m_menu, [this, k] { m_menu.thumbnailClicked(k); });
        connect(box, &PictureBox::doubleClicked, &m_menu,
                [this, k] { m_menu.thumbnailDoubleClicked(k); });
        connect(box, &PictureBox::pointerMoved, &m_menu,
                [this, k] { m_menu.pointerOverThumbnail(k); });
        m_thumbnails[k] = box;
    }
    for (int k = 0; k < PartFile::PartCount; ++k) {
        auto* box = new PictureBox(this);
        box->setGeometry(twips(PartLeft + ThumbStep * k, PartTop, ThumbWidth, ThumbHeight));
        box->setCursor(Qt::PointingHandCursor);
        connect(box, &PictureBox::clicked, &m_menu, [this, k] { m_menu.partClicked(k); });
        connect(box, &PictureBox::pointerMoved, &m_menu, [this, k] { m_menu.pointerOverPart(k); });
        m_parts[k] = box;
    }
    QPalette white = palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_partTime = new QLabel(this);
    m_partTime->setGeometry(twips(7920, 6180, 1455, 195 + 30));
    m_partTitle = new QLabel(this);
    m_partTitle->setGeometry(twips(7920, 6420, 1455, 195 + 30));
    for (QLabel* l : {m_partTime, m_partTitle}) {
        l->setPalette(white);
        QFont f = l->font();
        f.setPixelSize(12);
        l->setFont(f);
    }
    valueLabel(m_partTime, QStringLiteral("パートの時間"));
    valueLabel(m_partTitle, QStringLiteral("パートのタイトル"));

    // The movie list.
    m_grid = new MovieGrid(this);
    m_grid->setGeometry(twips(GridLeft, GridTop, GridWidth, GridHeight));
    m_grid->setAccessibleName(QStringLiteral("動画リスト"));
    m_grid->setColumnCount(5);
    m_grid->setHorizontalHeaderLabels({QString(), QStringLiteral("Title"), QStringLiteral("Time"),
                                       QStringLiteral("Size"), QString()});
    const int rowPixels = Twips::toPixels(RowHeight);
    const int headerPixels =
        m_grid->height() - 2 * m_grid->frameWidth() - MenuController::VisibleRows * rowPixels;
    m_grid->horizontalHeader()->setFixedHeight(headerPixels);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->verticalHeader()->setMinimumSectionSize(rowPixels);
    m_grid->verticalHeader()->setDefaultSectionSize(rowPixels);
    m_grid->setColumnHidden(4, true);
    // Times up to "10:00:00" and sizes like "1920ｘ1080" fit their narrow columns.
    QFont gridFont = font();
    gridFont.setPixelSize(11);
    m_grid->setFont(gridFont);
    connect(m_grid, &QTableWidget::cellClicked, &m_menu,
            [this](int row, int) { m_menu.gridClicked(row + 1); });
    connect(m_grid, &MovieGrid::topRowChanged, &m_menu, &MenuController::gridScrolled);
    connect(m_grid, &MovieGrid::pointerMoved, &m_menu, &MenuController::pointerOverBackground);

    // The boxes sit in the blank first column, each beside its row.
    const int boxPixels = Twips::toPixels(BoxSize);
    const int firstRow = m_grid->y() + m_grid->frameWidth() + headerPixels;
    m_selectAll = new QCheckBox(this);
    m_selectAll->setGeometry(Twips::toPixels(BoxLeft),
                             m_grid->y() + m_grid->frameWidth() + (headerPixels - boxPixels) / 2,
                             boxPixels, boxPixels);
    name(m_selectAll, QStringLiteral("すべて選択"));
    m_selectAll->setChecked(true);
    connect(m_selectAll, &QCheckBox::clicked, &m_menu, &MenuController::selectAllClicked);
    for (int i = 1; i <= MenuController::VisibleRows; ++i) {
        auto* box = new QCheckBox(this);
        box->setGeometry(Twips::toPixels(BoxLeft),
                         firstRow + rowPixels * (i - 1) + (rowPixels - boxPixels) / 2, boxPixels,
                         boxPixels);
        box->setAccessibleName(QStringLiteral("連続再生 %1").arg(i));
        connect(box, &QCheckBox::clicked, &m_menu,
                [this, i](bool checked) { m_menu.playListBoxClicked(i, checked); });
        m_boxes[i] = box;
    }

    m_counter = new QLabel(this);
    m_counter->setGeometry(twips(GridLeft, 5580, 735, 255));
    m_counter->setAlignment(Qt::AlignCenter);
    valueLabel(m_counter, QStringLiteral("選択中の動画"));
    buildToolbar();

    m_hover = new PictureBox(this);
    m_hover->setFramed(true);
    m_hover->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hover->setAccessibleName(QStringLiteral("サムネイルの拡大表示"));
    m_hover->hide();

    buildTabs();

    m_speed = new QSlider(Qt::Horizontal, this);
    m_speed->setGeometry(twips(540, 6960, 1395, 195 + 60));
    m_speed->setRange(-4, 4);
    m_speed->setPageStep(1);
    m_speed->setTickPosition(QSlider::NoTicks);
    name(m_speed, QStringLiteral("再生速度"));
    connect(m_speed, &QSlider::valueChanged, &m_menu, &MenuController::speedChanged);

    m_lowerStrip->lower();
    m_upperStrip->lower();
    for (QCheckBox* b : m_boxes)
        if (b)
            b->raise();
    m_selectAll->raise();
    m_hover->raise();
}

void MenuWindow::buildToolbar() {
    m_toolbar = new QToolBar(this);
    m_toolbar->setGeometry(twips(4500, 5520, GridLeft + GridWidth - 4500, 330));
    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setAccessibleName(QStringLiteral("ツールバー"));
    for (int b = 1; b <= MenuController::ToolbarButtons; ++b) {
        const Tool& t = Tools[b - 1];
        if (!t.icon) {
            m_tools[b] = m_toolbar->addSeparator();
            continue;
        }
        QAction* a =
            m_toolbar->addAction(toolIcon(QString::fromLatin1(t.icon)), QString::fromUtf8(t.tip));
        const auto key = MenuController::toolKey(b);
        a->setCheckable(key == MenuController::ToolKey::Time ||
                        key == MenuController::ToolKey::Size);
        connect(a, &QAction::triggered, &m_menu, [this, b] { m_menu.toolbarClicked(b); });
        if (QWidget* w = m_toolbar->widgetForAction(a))
            w->setAccessibleName(a->text());
        m_tools[b] = a;
    }
}

void MenuWindow::buildTabs() {
    m_tabs = new QTabWidget(this);
    m_tabs->setGeometry(twips(0, 1020, 3705, 5805));
    m_tabs->setTabPosition(QTabWidget::South);
    m_tabs->setAccessibleName(QStringLiteral("パネル"));

    // メイン: the preview player in its frame, the action buttons under it.
    auto* main = new QWidget;
    m_previewFrame = new PictureBox(main);
    m_previewFrame->setGeometry(twips(60, 60, 3555, 4815));
    m_previewFrame->setPicture(asset(QStringLiteral("preview_frame.png")));
    m_previewFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_previewFrame->setAccessibleName(QStringLiteral("プレビュー"));
    m_videoArea = new QLabel(main);
    m_videoArea->setGeometry(twips(120, 120, 3435, 4695));
    m_videoArea->setAlignment(Qt::AlignCenter);
    m_videoArea->setPixmap(QPixmap::fromImage(asset(QStringLiteral("preview_idle.png"))));
    m_videoArea->setStyleSheet(QStringLiteral("background: rgb(12, 12, 14);"));
    m_videoArea->setAccessibleName(QStringLiteral("動画"));
    static const char* const icons[4] = {"action_fullscreen.png", "action_controls.png",
                                         "action_web.png", "action_folder.png"};
    static const char* const tips[4] = {"フルスクリーン", "コントロール表示", "Webページ",
                                        "フォルダを開く"};
    for (int k = 0; k < MenuController::ActionCount; ++k) {
        auto* b = new ActionButton(main);
        b->setGeometry(twips(120 + 480 * k, 4920, 420, 420));
        b->setPicture(asset(QString::fromLatin1(icons[k])));
        b->setCursor(Qt::PointingHandCursor);
        name(b, QString::fromUtf8(tips[k]));
        b->onMouse = [this, k](bool down) { m_menu.actionMouse(k, down); };
        connect(b, &PictureBox::clicked, &m_menu, [this, k] { m_menu.actionClicked(k); });
        m_actions[k] = b;
    }
    m_actions[WebButton]->hide();
    m_tabs->addTab(main, QStringLiteral("メイン"));

    // 情報: the selected movie's picture and its information text.
    auto* info = new QWidget;
    auto* infoLayout = new QVBoxLayout(info);
    m_selectedPicture = new PictureBox;
    m_selectedPicture->setFixedSize(Twips::toPixels(1400), Twips::toPixels(1080));
    m_selectedPicture->setFramed(true);
    name(m_selectedPicture, QStringLiteral("選択中の動画"));
    connect(m_selectedPicture, &PictureBox::clicked, &m_menu,
            &MenuController::selectedPictureClicked);
    infoLayout->addWidget(m_selectedPicture, 0, Qt::AlignHCenter);
    auto* frame = new QGroupBox(QStringLiteral("Infomation"));
    auto* frameLayout = new QVBoxLayout(frame);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_info = new QLabel;
    m_info->setWordWrap(true);
    m_info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_info->setTextFormat(Qt::PlainText);
    m_info->setTextInteractionFlags(Qt::TextSelectableByMouse);
    valueLabel(m_info, frame->title());
    scroll->setWidget(m_info);
    frameLayout->addWidget(scroll, 1);
    // The options Ⅰ, Ⅱ, Ⅲ: each click acts, also on the option already chosen, and the menu
    // says which one shows as chosen.
    auto* optionRow = new QHBoxLayout;
    static const char* const options[3] = {"Ⅰ", "Ⅱ", "Ⅲ"};
    for (int i = 0; i < 3; ++i) {
        auto* o = new QRadioButton(QString::fromUtf8(options[i]));
        o->setAutoExclusive(false);
        o->setAccessibleName(o->text());
        connect(o, &QRadioButton::clicked, &m_menu, [this, i] { m_menu.infoOptionClicked(i); });
        optionRow->addWidget(o);
        m_infoOptions[i] = o;
    }
    optionRow->addStretch();
    frameLayout->addLayout(optionRow);
    infoLayout->addWidget(frame, 1);
    m_tabs->addTab(info, QStringLiteral("情報"));

    // 設定: the hover option and the options of full-screen playback.
    auto* settings = new QWidget;
    auto* settingsLayout = new QVBoxLayout(settings);
    m_hoverOption = new QCheckBox(QStringLiteral("サムネイルの拡大表示"));
    m_hoverOption->setChecked(true);
    connect(m_hoverOption, &QCheckBox::toggled, &m_menu, &MenuController::setHoverEnabled);
    m_screenSaverOption = new QCheckBox(QStringLiteral("全画面化時のスクリンセーバーOFF"));
    connect(m_screenSaverOption, &QCheckBox::toggled, &m_menu, &MenuController::setScreenSaverOff);
    m_resolutionOption = new QCheckBox(QStringLiteral("フルスクリーンの解像度"));
    m_resolutionOption->setEnabled(false); // until the mode list is filled
    connect(m_resolutionOption, &QCheckBox::toggled, &m_menu, &MenuController::setResolutionChosen);
    m_modeList = new QComboBox;
    m_modeList->setAccessibleName(m_resolutionOption->text());
    connect(m_modeList, &QComboBox::currentIndexChanged, &m_menu,
            &MenuController::setDisplayModeIndex);
    for (QCheckBox* c : {m_hoverOption, m_screenSaverOption, m_resolutionOption}) {
        c->setAccessibleName(c->text());
        settingsLayout->addWidget(c);
    }
    settingsLayout->addWidget(m_modeList);
    settingsLayout->addStretch();
    m_tabs->addTab(settings, QStringLiteral("設定"));

    // Codec: the installers named on the disc.
    auto* codec = new QWidget;
    auto* codecLayout = new QGridLayout(codec);
    for (int j = 0; j < Disc::Rows; ++j) {
        m_codecNames[j] = new QLabel;
        valueLabel(m_codecNames[j], QStringLiteral("コーデック %1").arg(j + 1));
        m_install[j] = new QPushButton(QStringLiteral("Install"));
        m_install[j]->setAccessibleName(m_install[j]->text());
        connect(m_install[j], &QPushButton::clicked, &m_menu,
                [this, j] { m_menu.installClicked(j); });
        codecLayout->addWidget(m_codecNames[j], j, 0);
        codecLayout->addWidget(m_install[j], j, 1);
    }
    codecLayout->setColumnStretch(0, 1);
    codecLayout->setRowStretch(Disc::Rows, 1);
    m_tabs->addTab(codec, QStringLiteral("Codec"));

    connect(m_tabs, &QTabWidget::currentChanged, &m_menu, &MenuController::setInfoMode);
}

void MenuWindow::load(ScreenSaverProbe* screenSaver) {
    // A skin's film strip replaces the design-time one, in both strips.
    const QString film =
        m_state.disc.dataFile(Disc::skinFolder() + QLatin1Char('/') + Disc::filmPicture());
    const QImage skin = Picture::load(film, PicturePlace::FilmStrip);
    if (!skin.isNull())
        m_upperStrip->setPicture(skin);
    m_lowerStrip->setPicture(skin.isNull() ? m_lowerStrip->picture() : skin);

    const Disc::MenuSettings& s = m_state.settings;
    m_actions[WebButton]->setVisible(!s.url.isEmpty());
    for (int j = 0; j < Disc::Rows; ++j) {
        m_codecNames[j]->setText(s.codecName[j]);
        // The button says which codec it installs.
        m_install[j]->setAccessibleDescription(s.codecName[j]);
    }
    const QImage icon = Picture::load(m_state.iconFile, PicturePlace::Icon);
    if (!icon.isNull())
        setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    setWindowTitle(s.menuTitle);
    m_menu.start(screenSaver);
}

void MenuWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // The preview player is made once the menu is on screen.
    if (!m_previewTried && m_options.preview)
        QTimer::singleShot(0, this, [this] { startPreview(); });
}

void MenuWindow::sync(unsigned what) {
    if (what & MenuController::Rows)
        syncRows();
    if (what & MenuController::Columns)
        syncColumns();
    if (what & (MenuController::Selection | MenuController::Rows))
        syncSelection();
    if (what & (MenuController::PlayList | MenuController::Rows))
        syncPlayList();
    if (what & MenuController::Thumbnails)
        syncThumbnails();
    if (what & MenuController::Parts)
        syncParts();
    if (what & MenuController::Hover)
        syncHover();
    if (what & MenuController::Toolbar)
        syncToolbar();
    if (what & MenuController::Counter)
        m_counter->setText(m_menu.counterText());
    if (what & MenuController::Info)
        syncInfo();
    if (what & MenuController::Settings)
        syncSettings();
    if (what & MenuController::Actions)
        syncActions();
    if (what & MenuController::SelectedPicture)
        m_selectedPicture->setPicture(m_menu.selectedPicture());
}

void MenuWindow::syncRows() {
    // The list is hidden while it is filled.
    m_grid->setUpdatesEnabled(false);
    const int rows = m_menu.rowCount() - 1;
    m_grid->clearContents();
    m_grid->setRowCount(rows);
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= 4; ++c) {
            auto* item = new QTableWidgetItem(m_menu.cellText(r, c));
            if (c == 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r - 1, c, item);
        }
    }
    m_grid->setUpdatesEnabled(true);
}

void MenuWindow::syncColumns() {
    for (int c = 0; c <= 3; ++c) {
        const int w = m_menu.columnWidth(c);
        m_grid->setColumnHidden(c, w == 0);
        if (w > 0)
            m_grid->setColumnWidth(c, Twips::toPixels(w));
    }
}

void MenuWindow::syncSelection() {
    const QSignalBlocker block(m_grid);
    if (m_menu.rowHighlighted()) {
        m_grid->setCurrentCell(m_menu.gridRow() - 1, 1,
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        m_grid->clearSelection();
    }
    m_grid->setTopRow(m_menu.topRow());
}

void MenuWindow::syncPlayList() {
    for (int i = 1; i <= MenuController::VisibleRows; ++i) {
        const MenuController::Box b = m_menu.playListBox(i);
        m_boxes[i]->setChecked(b.checked);
        m_boxes[i]->setEnabled(b.enabled);
    }
}

void MenuWindow::syncThumbnails() {
    for (int k = 1; k <= MenuController::PageSize; ++k) {
        const MenuController::Slot& s = m_menu.thumbnail(k);
        m_thumbnails[k]->setPicture(s.picture);
        m_thumbnails[k]->setToolTip(s.toolTip);
        m_thumbnails[k]->setAccessibleName(
            s.toolTip.isEmpty() ? QStringLiteral("サムネイル %1").arg(k) : s.toolTip);
    }
}

void MenuWindow::syncParts() {
    for (int k = 0; k < PartFile::PartCount; ++k) {
        const MenuController::Slot& s = m_menu.part(k);
        m_parts[k]->setPicture(s.picture);
        m_parts[k]->setToolTip(s.toolTip);
        m_parts[k]->setEnabled(s.enabled);
        m_parts[k]->setAccessibleName(s.toolTip.isEmpty() ? QStringLiteral("パート %1").arg(k + 1)
                                                          : s.toolTip);
    }
}

void MenuWindow::syncHover() {
    m_hover->setGeometry(twips(HoverLeft, m_menu.hoverTop(), HoverWidth, HoverHeight));
    m_hover->setPicture(m_menu.hoverPicture());
    m_hover->setVisible(m_menu.hoverVisible());
    m_partTitle->setText(m_menu.partTitleText());
    m_partTime->setText(m_menu.partTimeText());
}

void MenuWindow::syncToolbar() {
    for (int b = 1; b <= MenuController::ToolbarButtons; ++b) {
        QAction* a = m_tools[b];
        a->setEnabled(m_menu.toolbarEnabled(b));
        if (a->isCheckable())
            a->setChecked(m_menu.toolbarPressed(b));
    }
}

void MenuWindow::syncInfo() {
    m_info->setText(m_menu.infoText());
    for (int i = 0; i < 3; ++i)
        m_infoOptions[i]->setChecked(m_menu.infoOption() == i);
}

void MenuWindow::syncSettings() {
    const QSignalBlocker blockList(m_modeList);
    const QStringList& modes = m_menu.displayModes();
    QStringList shown;
    for (int i = 0; i < m_modeList->count(); ++i)
        shown << m_modeList->itemText(i);
    if (shown != modes) {
        m_modeList->clear();
        m_modeList->addItems(modes);
    }
    m_modeList->setCurrentIndex(m_menu.displayModeIndex());
    const QSignalBlocker blockSaver(m_screenSaverOption);
    m_screenSaverOption->setChecked(m_menu.screenSaverOff());
    const QSignalBlocker blockResolution(m_resolutionOption);
    m_resolutionOption->setEnabled(m_menu.resolutionAvailable());
    m_resolutionOption->setChecked(m_menu.resolutionChosen());
}

void MenuWindow::syncActions() {
    for (int k = 0; k < MenuController::ActionCount; ++k)
        static_cast<ActionButton*>(m_actions[k])->setPressedLook(m_menu.actionPressed(k));
    if (m_controlBar && m_engine) {
        m_controlBar->setVisible(m_engine->port()->showControls());
        if (m_controlBar->isVisible())
            m_controlBar->raise();
    }
}

bool MenuWindow::actionPressedLook(int k) const {
    return k >= 0 && k < MenuController::ActionCount &&
           static_cast<const ActionButton*>(m_actions[k])->pressedLook();
}

bool MenuWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int code = KeyCodes::fromQtKey(key->key());
        if (!key->isAutoRepeat() && code >= 0) {
            if (type == QEvent::KeyPress)
                m_menu.keyPressed(code);
            else
                m_menu.keyReleased(code);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MenuWindow::changeEvent(QEvent* event) {
    // The window keeps its size.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && size() != minimumSize())
        resize(minimumSize());
    QWidget::changeEvent(event);
}
