#include "SplashWindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

SplashWindow::SplashWindow(const QImage& picture, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_picture(picture) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAccessibleName(QStringLiteral("Splash"));
    setFocusPolicy(Qt::StrongFocus);
    // The window takes the picture's size and keeps its place in the middle of the screen.
    const QSize size = m_picture.size().boundedTo(QSize(16384, 16384));
    setFixedSize(size);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area(QPoint(), size);
        area.moveCenter(screen->availableGeometry().center());
        move(area.topLeft());
    }
    m_timer.setSingleShot(true);
    m_timer.setInterval(ShowMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::close);
}

void SplashWindow::startTimer() {
    m_timer.start();
}

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, m_picture);
}

void SplashWindow::keyPressEvent(QKeyEvent*) {
    close();
}

void SplashWindow::mousePressEvent(QMouseEvent*) {
    close();
}
