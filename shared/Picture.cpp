#include "Picture.h"

#include <QImageReader>

namespace Picture {

QImage load(const QString& path) {
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    return image;
}

} // namespace Picture
