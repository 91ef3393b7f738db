#pragma once

#include <QImage>
#include <QObject>
#include <QSize>

#include <cstddef>
#include <functional>
#include <mutex>

// Takes the pictures of a media API's streaming thread to the GUI thread: the newest one is
// kept, and one delivery at a time is on its way, so a slow window skips pictures instead of
// piling them up. Made and destroyed on the GUI thread; its owner stops the streaming before
// it goes, and deliveries still queued go with it.
class PictureTap {
public:
    explicit PictureTap(std::function<void(const QImage&)> deliver);

    // The pictures to come: RGB32, `width` × `height`, their rows from the bottom up or not.
    void setFormat(int width, int height, bool bottomUp);
    QSize size() const;

    // On the streaming thread: one picture in the format set.
    void take(const unsigned char* buffer, std::size_t length);

private:
    void deliver();

    std::function<void(const QImage&)> m_deliver;
    mutable std::mutex m_mutex;
    int m_width = 0, m_height = 0;
    bool m_bottomUp = true;
    QImage m_newest;
    bool m_posted = false;
    QObject m_receiver; // on the GUI thread
};
