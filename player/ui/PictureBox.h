#pragma once

#include <QImage>
#include <QWidget>

// A picture stretched over the box, with clicks, double-clicks and pointer moves. Without a
// picture it draws nothing (what lies below shows through), or its frame when it has one.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }
    // A thin frame around the picture (the hover preview).
    void setFramed(bool framed);

signals:
    void clicked();
    void doubleClicked();
    void pointerMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QImage m_picture;
    bool m_framed = false;
    bool m_pressed = false;
};
