#include "SplashWindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

SplashWindow::SplashWindow(const QImage& picture, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_picture(picture) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAccessibleName(QStringLiteral("スプラッシュ"));
    setFocusPolicy(Qt::StrongFocus);
    // The window takes the picture's size, within the screen, and keeps its place in the
    // middle of the screen.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
    const QSize size =
        fittedSize(m_picture.size(), available.isEmpty() ? QSize(16384, 16384) : available.size());
    if (size != m_picture.size())
        m_picture = m_picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    setFixedSize(size);
    if (!available.isEmpty()) {
        QRect area(QPoint(), size);
        area.moveCenter(available.center());
        move(area.topLeft());
    }
    m_timer.setSingleShot(true);
    m_timer.setInterval(ShowMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::close);
}

QSize SplashWindow::fittedSize(const QSize& picture, const QSize& area) {
    if (picture.width() <= area.width() && picture.height() <= area.height())
        return picture;
    return picture.scaled(area, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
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
