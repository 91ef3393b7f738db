#pragma once

#include <QImage>
#include <QString>

namespace Picture {

// Loads a picture by its content (JPEG, BMP, GIF, PNG, icon), whatever its name says. An empty
// name, a missing file or damaged data give the empty picture.
QImage load(const QString& path);

} // namespace Picture
