#pragma once

// Window geometry is kept in twips where the layout gives it: 15 twips are one pixel at 96 dpi.
namespace Twips {

constexpr int TwipsPerPixel = 15;

constexpr int toPixels(int twips) {
    return twips >= 0 ? (twips + TwipsPerPixel / 2) / TwipsPerPixel
                      : -((-twips + TwipsPerPixel / 2) / TwipsPerPixel);
}

constexpr int fromPixels(int pixels) {
    return pixels * TwipsPerPixel;
}

} // namespace Twips
