#include "CommandStrip.h"

#include <QAbstractButton>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

// The pictures live in a static library; make sure its resources are registered.
static void initAssets() {
    Q_INIT_RESOURCE(assets);
}

namespace {

// One item as a screen reader meets it: a push button with its press action. The strip draws
// the picture and takes the pointer; the button itself shows nothing.
class StripItem : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

protected:
    void paintEvent(QPaintEvent*) override {}
};

const char* const kItemNames[CommandStrip::ItemCount] = {
    "プロジェクトを開く", "保存", "ディスクフォルダの作成", "ディスクイメージの作成"};

} // namespace

CommandStrip::CommandStrip(QWidget* parent) : QWidget(parent) {
    initAssets();
    m_source =
        QImage(QStringLiteral(":/editor/commandstrip.png")).convertToFormat(QImage::Format_RGB32);
    m_visible = QImage(ItemWidth, ItemHeight * ItemCount, QImage::Format_RGB32);
    m_visible.fill(palette().window().color());
    // The strip starts with nothing highlighted: the left column of the source as it is.
    {
        QPainter p(&m_visible);
        p.drawImage(QPoint(0, 0), m_source, QRect(0, 0, ItemWidth, m_source.height()));
    }
    setFixedSize(ItemWidth, ItemHeight * ItemCount);
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("コマンド"));
    // Each item is a child the screen reader and outside automation can find by name.
    for (int i = 0; i < ItemCount; ++i) {
        auto* item = new StripItem(this);
        item->setGeometry(0, i * ItemHeight, ItemWidth, ItemHeight);
        item->setAttribute(Qt::WA_TransparentForMouseEvents);
        item->setFocusPolicy(Qt::NoFocus);
        item->setAccessibleName(QString::fromUtf8(kItemNames[i]));
        item->setToolTip(item->accessibleName());
        connect(item, &QAbstractButton::clicked, this, [this, i] {
            if (isItemEnabled(i))
                emit itemActivated(i);
        });
        m_items[i] = item;
    }
}

bool CommandStrip::isItemEnabled(int item) const {
    return item >= 0 && item < ItemCount && m_enabled[item];
}

void CommandStrip::setItemEnabled(int item, bool on) {
    if (item < 0 || item >= ItemCount || m_enabled[item] == on)
        return;
    m_enabled[item] = on;
    m_items[item]->setEnabled(on);
    if (m_drawn == item)
        m_drawn = NoItem;
    drawItem(item, false);
    update();
}

void CommandStrip::drawItem(int item, bool highlighted) {
    if (item < 0 || item >= ItemCount)
        return; // the start value points below the items: nothing to draw
    copyBlock(highlighted ? ItemWidth : 0, item);
    if (!m_enabled[item]) {
        QPainter p(&m_visible);
        p.fillRect(QRect(0, item * ItemHeight, ItemWidth, ItemHeight), QColor(255, 255, 255, 170));
    }
}

void CommandStrip::copyBlock(int sourceX, int item) {
    const QRect from(sourceX, item * ItemHeight, ItemWidth, ItemHeight);
    if (!m_source.rect().intersects(from))
        return; // the start value points below the items: nothing to restore
    QPainter p(&m_visible);
    p.drawImage(QPoint(0, item * ItemHeight), m_source, from);
}

void CommandStrip::hover(int y) {
    const int item = y / ItemHeight;
    if (y < 0)
        return;
    if (item > ItemCount - 1) {
        m_highlighted = BelowItems; // the last highlight stays drawn
        return;
    }
    if (item == m_highlighted)
        return;
    // Restore the item drawn highlighted, also when the pointer went below the items in
    // between, so that never two items look highlighted.
    drawItem(m_highlighted == BelowItems ? m_drawn : m_highlighted, false);
    m_highlighted = item;
    // A disabled item is never drawn highlighted (and a click on it does nothing).
    m_drawn = m_enabled[item] ? item : NoItem;
    drawItem(item, m_enabled[item]);
    update();
}

void CommandStrip::activate() {
    if (isItemEnabled(m_highlighted))
        emit itemActivated(m_highlighted);
}

void CommandStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(QPoint(0, 0), m_visible);
}

void CommandStrip::mouseMoveEvent(QMouseEvent* event) {
    hover(event->position().toPoint().y());
}

void CommandStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        activate();
}

bool CommandStrip::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int item = help->pos().y() / ItemHeight;
        if (item >= 0 && item < ItemCount)
            QToolTip::showText(help->globalPos(), QString::fromUtf8(kItemNames[item]), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}
