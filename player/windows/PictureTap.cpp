#include "PictureTap.h"

#include <cstring>

PictureTap::PictureTap(std::function<void(const QImage&)> deliver)
    : m_deliver(std::move(deliver)) {}

void PictureTap::setFormat(int width, int height, bool bottomUp) {
    const std::lock_guard lock(m_mutex);
    m_width = width;
    m_height = height;
    m_bottomUp = bottomUp;
}

QSize PictureTap::size() const {
    const std::lock_guard lock(m_mutex);
    return {m_width, m_height};
}

void PictureTap::take(const unsigned char* buffer, std::size_t length) {
    bool post = false;
    {
        const std::lock_guard lock(m_mutex);
        const std::size_t stride = std::size_t(m_width) * 4;
        if (!buffer || m_width <= 0 || m_height <= 0 || length < stride * std::size_t(m_height))
            return;
        QImage picture(m_width, m_height, QImage::Format_RGB32);
        for (int y = 0; y < m_height; ++y)
            std::memcpy(picture.scanLine(m_bottomUp ? m_height - 1 - y : y),
                        buffer + std::size_t(y) * stride, stride);
        m_newest = std::move(picture);
        post = !m_posted;
        m_posted = true;
    }
    if (post)
        QMetaObject::invokeMethod(
            &m_receiver, [this] { deliver(); }, Qt::QueuedConnection);
}

void PictureTap::deliver() {
    QImage picture;
    {
        const std::lock_guard lock(m_mutex);
        picture = std::move(m_newest);
        m_newest = QImage();
        m_posted = false;
    }
    if (!picture.isNull())
        m_deliver(picture);
}
