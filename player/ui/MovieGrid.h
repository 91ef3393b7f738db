#pragma once

#include <QTableWidget>

// The movie list: a header row and one row per movie. It scrolls a row at a time and as far
// as putting its last row at the top, so that any movie can head the visible rows.
class MovieGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit MovieGrid(QWidget* parent = nullptr);

    // 1-based movie row shown first below the header.
    int topRow() const;
    void setTopRow(int row);

signals:
    void topRowChanged(int row);
    void pointerMoved();

protected:
    void updateGeometries() override;
    bool viewportEvent(QEvent* event) override;
};
