#pragma once

#include <QSize>

// The largest each picture of a disc is shown at, in pixels, with room for a screen of twice
// the density. A larger picture is scaled down to its place as it is read (Picture::load), so
// that what a disc's pictures claim never decides how much memory the player takes.
namespace PicturePlace {

// Thumbnails and part pictures: at most the hover preview, 1845 × 1395 twips.
inline constexpr QSize Thumbnail{256, 192};
// The film strips: the window's width, 1080 twips high.
inline constexpr QSize FilmStrip{1280, 160};
// The window's icon.
inline constexpr QSize Icon{256, 256};

} // namespace PicturePlace
