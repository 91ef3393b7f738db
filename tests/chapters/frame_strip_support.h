#pragma once

#include "TestMedia.h"

#include <QImage>
#include <QString>

#include <cstdlib>

// What the frame strip's suites share: their clip and a comparison of pictures.
namespace FrameStripSupport {

inline const QString Scenes = TestMedia::Scenes;

// Mean difference of the red, green and blue values of two pictures (255 when their sizes
// differ or one is empty).
inline double meanDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size() || x.isNull())
        return 255.0;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * x.width() * x.height());
}

} // namespace FrameStripSupport
