#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

// The splash picture shown while the menu loads. It closes after three seconds, or sooner on
// a key or a click.
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int ShowMilliseconds = 3000;

    // A picture larger than the screen is scaled down to fit it, keeping its proportions.
    explicit SplashWindow(const QImage& picture, QWidget* parent = nullptr);
    // The size the picture is shown at on a screen area of the given size.
    static QSize fittedSize(const QSize& picture, const QSize& area);
    // Starts the three seconds.
    void startTimer();
    const QTimer& timer() const { return m_timer; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage m_picture;
    QTimer m_timer;
};
