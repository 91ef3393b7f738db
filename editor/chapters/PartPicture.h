#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

class FrameGrabber;

// The still pictures of the parts and of the main picture: 121 × 91 pixels, the movie's frame
// scaled to the full width and centred between bands of the preview area's colour when the
// movie is wider than 4:3, saved as JPEG of quality 100.
namespace PartPicture {

inline constexpr int Width = 121;
inline constexpr int Height = 91;
inline constexpr int JpegQuality = 100;
// The background of the preview area, and so the colour of the bands.
inline const QColor BandColour = QColor(0, 0, 0);

// Frame height h at the picture's width and its top y0 for a native size SW × SH: a picture
// wider than high keeps its shape (h = SH × 121 / SW, halves to even), any other fills the
// whole height; y0 = (91 − h) / 2, halves to even. 4:3 gives h 91, y0 0; 16:9 gives h 68, y0 12.
struct Geometry {
    int h = Height;
    int y0 = 0;
    bool operator==(const Geometry&) const = default;
};
Geometry geometry(int sourceWidth, int sourceHeight);

// The frame (any size; drawn scaled to 121 × h) at (0, y0) over the band colour.
QImage compose(const QImage& frame, const Geometry& geometry, const QColor& band = BandColour);

// The frame shown at `seconds` of the grabber's movie, composed; null when nothing could be
// grabbed.
QImage make(FrameGrabber& grabber, double seconds, const QColor& band = BandColour);

// JPEG bytes, quality 100; empty on failure.
QByteArray toJpeg(const QImage& picture);

} // namespace PartPicture
