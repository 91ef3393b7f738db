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

// A picture for a place that shows it at most `most` pixels wide and high. What the file's
// header says is looked at before anything is decoded: a larger picture is scaled down to fit
// (each side on its own with Qt::IgnoreAspectRatio, for a box that stretches its picture; with
// its shape kept for Qt::KeepAspectRatio), decoded at a fraction of its size where the format
// can (JPEG), and not read at all when decoding it would still make more than DecodePixels
// pixels: a few bytes of a disc may claim a picture of hundreds of megabytes.
QImage load(const QString& path, QSize most, Qt::AspectRatioMode mode = Qt::IgnoreAspectRatio);
QImage fromData(const QByteArray& bytes, QSize most,
                Qt::AspectRatioMode mode = Qt::IgnoreAspectRatio);

inline constexpr qint64 DecodePixels = qint64(4096) * 4096;

} // namespace Picture
