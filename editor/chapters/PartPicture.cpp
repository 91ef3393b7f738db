#include "PartPicture.h"

#include "FrameGrabber.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <cmath>

namespace PartPicture {

Geometry geometry(int sourceWidth, int sourceHeight) {
    Geometry g;
    if (sourceWidth > 0 && sourceHeight > 0 && sourceHeight < sourceWidth) {
        const float h = float(sourceHeight) * float(Width) / float(sourceWidth);
        g.h = std::max(1, int(std::lrint(h)));
    }
    g.y0 = int(std::lrint((Height - g.h) / 2.0));
    return g;
}

QImage compose(const QImage& frame, const Geometry& geometry, const QColor& band) {
    QImage picture(Width, Height, QImage::Format_RGB32);
    picture.fill(band);
    if (frame.isNull())
        return picture;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, geometry.y0, Width, geometry.h), frame);
    return picture;
}

QImage make(FrameGrabber& grabber, double seconds, const QColor& band) {
    if (!grabber.isOpen())
        return {};
    const Geometry g = geometry(grabber.width(), grabber.height());
    const QImage frame = grabber.grab(seconds, QSize(Width, g.h));
    if (frame.isNull())
        return {};
    return compose(frame, g, band);
}

QByteArray toJpeg(const QImage& picture) {
    if (picture.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(JpegQuality);
    if (!writer.write(picture))
        return {};
    return bytes;
}

} // namespace PartPicture
