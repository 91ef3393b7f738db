#pragma once

#include <QImage>
#include <QWidget>

// The main window's command strip: four items 48 pixels tall, stacked. The source picture
// holds the items in their normal look in its left 32-pixel column and highlighted in the next.
class CommandStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int ItemHeight = 48;
    static constexpr int ItemWidth = 32;
    static constexpr int ItemCount = 4;
    static constexpr int NoItem = 13;     // at start: nothing highlighted
    static constexpr int BelowItems = 99; // the pointer is below the last item
    static constexpr int BuildItem = 2;   // the disc build
    static constexpr int ImageItem = 3;   // the disc image

    explicit CommandStrip(QWidget* parent = nullptr);

    int highlighted() const { return m_highlighted; }
    // Pointer at y pixels from the strip's top.
    void hover(int y);
    // A click acts on the highlighted item, when that item is enabled.
    void activate();
    // A disabled item is drawn dimmed, never highlighted, and does nothing.
    void setItemEnabled(int item, bool on);
    bool isItemEnabled(int item) const;
    const QImage& visibleImage() const { return m_visible; }

signals:
    void itemActivated(int item);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void copyBlock(int sourceX, int item);
    void drawItem(int item, bool highlighted);

    QImage m_source;
    QImage m_visible;
    int m_highlighted = NoItem;
    int m_drawn = NoItem; // the item drawn in its highlighted look
    bool m_enabled[ItemCount] = {true, true, true, true};
    QWidget* m_items[ItemCount] = {}; // one child per item, for screen readers
};
