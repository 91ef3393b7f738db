#include "MovieGridView.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

MovieGridView::MovieGridView(QWidget* parent) : QTableView(parent) {
    setAttribute(Qt::WA_InputMethodEnabled);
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

CapacityMeter::CapacityMeter(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("使用量"));
}

void CapacityMeter::setUsed(double fraction, bool overflow) {
    m_fraction = std::clamp(fraction, 0.0, 1.0);
    m_overflow = overflow;
    update();
}

int CapacityMeter::barWidth() const {
    return int(std::lround(width() * m_fraction));
}

void CapacityMeter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), FrameColor);
    p.fillRect(QRect(0, 0, barWidth(), height()), barColor());
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
