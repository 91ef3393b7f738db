#include "MovieGrid.h"

#include <QEvent>
#include <QHeaderView>
#include <QProxyStyle>
#include <QScrollBar>

namespace {

// Narrow margins beside the cell texts, so that the time and size fit their columns.
class GridStyle final : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_FocusFrameHMargin)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

MovieGrid::MovieGrid(QWidget* parent) : QTableWidget(parent) {
    auto* style = new GridStyle;
    style->setParent(this);
    setStyle(style);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The menu decides which row is highlighted and where the list stands.
    setAutoScroll(false);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    viewport()->setMouseTracking(true);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { emit topRowChanged(value + 1); });
}

int MovieGrid::topRow() const {
    return verticalScrollBar()->value() + 1;
}

void MovieGrid::setTopRow(int row) {
    verticalScrollBar()->setValue(row - 1);
}

void MovieGrid::updateGeometries() {
    QTableWidget::updateGeometries();
    const int perPage = verticalHeader()->defaultSectionSize() > 0
                            ? viewport()->height() / verticalHeader()->defaultSectionSize()
                            : rowCount();
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, rowCount() > perPage ? rowCount() - 1 : 0);
    bar->setPageStep(std::max(1, perPage));
}

bool MovieGrid::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::MouseMove)
        emit pointerMoved();
    return QTableWidget::viewportEvent(event);
}
