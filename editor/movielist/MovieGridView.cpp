#include "MovieGridView.h"

#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// The marks are the rows' colours; their check state is there for screen readers only, so the
// cells paint no check box and a click never toggles one.
class MarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
    }
    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&,
                     const QModelIndex&) override {
        return false;
    }
};

} // namespace

MovieGridView::MovieGridView(QWidget* parent) : QTableView(parent) {
    setAttribute(Qt::WA_InputMethodEnabled);
    setItemDelegate(new MarkDelegate(this));
}

QString MovieGridView::cutText(const QModelIndex& index) const {
    if (!index.isValid())
        return {};
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    const QSize needed = itemDelegateForIndex(index)->sizeHint(option, index);
    return needed.width() > option.rect.width() ? text : QString();
}

bool MovieGridView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = cutText(indexAt(help->pos()));
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport(),
                               visualRect(indexAt(help->pos())));
        return true;
    }
    return QTableView::viewportEvent(event);
}

void MovieGridView::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QTableView::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Backspace:
    case Qt::Key_Escape:
        emit keyTyped(QString());
        event->accept();
        return;
    default:
        break;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0) > QLatin1Char(' ') && text.at(0) != QChar(0x7f)) {
        emit keyTyped(text);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void MovieGridView::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty()) {
        emit keyTyped(event->commitString());
        event->accept();
        return;
    }
    QTableView::inputMethodEvent(event);
}

void MovieGridView::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    viewport()->update();
}

StoredFormWarning::StoredFormWarning(QWidget* parent) : QLabel(parent) {
    setWordWrap(true);
    setAccessibleDescription(QStringLiteral("保存される文字の注意"));
    QPalette warn = palette();
    warn.setColor(QPalette::WindowText, QColor(0xC0, 0, 0));
    setPalette(warn);
    hide();
}

void StoredFormWarning::setWarning(const QString& warning) {
    setText(warning);
    setAccessibleName(warning);
    setVisible(!warning.isEmpty());
}

CapacityMeter::CapacityMeter(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("使用量"));
}

void CapacityMeter::setUsed(double fraction, bool overflow) {
    m_fraction = std::clamp(fraction, 0.0, 1.0);
    m_overflow = overflow;
    update();
}

int CapacityMeter::barWidth() const {
    const int w = int(std::lround(width() * m_fraction));
    // From 0.5 % on the label says at least "1%": the bar shows something too.
    if (m_fraction > 0.005)
        return std::clamp(w, std::min(MinimumVisibleBar, width()), width());
    return w;
}

void CapacityMeter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), FrameColor);
    p.fillRect(QRect(0, 0, barWidth(), height()), barColor());
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
