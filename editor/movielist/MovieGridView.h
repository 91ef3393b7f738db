#pragma once

#include <QLabel>
#include <QTableView>

// The movie list's grid: a table view whose typing opens the list's own cell editor instead of
// Qt's item editors.
class MovieGridView : public QTableView {
    Q_OBJECT

public:
    explicit MovieGridView(QWidget* parent = nullptr);

    // The text of a cell whose column is too narrow to show it whole (what its tool tip shows);
    // empty when the text fits.
    QString cutText(const QModelIndex& index) const;

signals:
    // A key typed on the grid: the character, or empty for Enter, space, Backspace and Escape
    // (the editor then starts with the cell's text).
    void keyTyped(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;
};

// Says, in red under a box, how a typed text will be stored when CP932 cannot hold it as
// typed; hidden while there is nothing to say. A screen reader reads the warning itself.
class StoredFormWarning : public QLabel {
    Q_OBJECT

public:
    explicit StoredFormWarning(QWidget* parent = nullptr);
    // The warning (MovieListModel::storedFormWarning), empty to hide it.
    void setWarning(const QString& warning);
};

// The capacity meter of the "Disk" tab: a light blue frame for the medium and the used share
// drawn over it from the left, blue, or red when the movies do not fit.
class CapacityMeter : public QWidget {
    Q_OBJECT

public:
    static inline const QColor FrameColor{192, 192, 255};
    static inline const QColor UsedColor{128, 128, 255};
    static inline const QColor OverflowColor{255, 0, 0};

    explicit CapacityMeter(QWidget* parent = nullptr);
    void setUsed(double fraction, bool overflow);
    double fraction() const { return m_fraction; }
    // Any share that the percentage shows as at least 1 % gets a bar that is seen beside the
    // frame's border.
    static constexpr int MinimumVisibleBar = 4;
    QColor barColor() const { return m_overflow ? OverflowColor : UsedColor; }
    int barWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_fraction = 0;
    bool m_overflow = false;
};
