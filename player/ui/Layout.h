#pragma once

#include "Twips.h"

#include <QRect>

// The menu window's design positions are kept in twips and converted here.
namespace Layout {

inline QRect twips(int left, int top, int width, int height) {
    return {Twips::toPixels(left), Twips::toPixels(top), Twips::toPixels(width),
            Twips::toPixels(height)};
}

// The window is 9660 × 7680 twips with its frame; its client area is what the controls use.
inline constexpr int WindowWidth = 9660, WindowHeight = 7680;
inline constexpr int ClientWidth = 9570, ClientHeight = 7275;

} // namespace Layout
