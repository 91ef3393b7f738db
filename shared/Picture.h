#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace Picture {

// Loads a picture by its content (JPEG, BMP, GIF, PNG, icon), whatever its name says. An empty
// name, a missing file, anything but a regular file, a file above FileUtil::PictureFileLimit,
// another format and damaged data give the empty picture. A picture counts only when its data
// is complete: a file cut short (a JPEG without its end marker, a BMP with fewer pixel bytes
// than its header claims, a GIF without its trailer) shows nothing rather than a part.
QImage load(const QString& path);

// The same for bytes already read.
QImage fromData(const QByteArray& bytes);

} // namespace Picture
