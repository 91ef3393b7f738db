#pragma once

#include <QStringList>

namespace WinStart {

// The menu's own dark colours, as on Linux: Windows' native style draws tabs, headers, boxes
// and sliders in the system's light colours whatever the palette says; Fusion follows it.
void useMenuStyle();

// The menu speaks Japanese: Windows' own Japanese UI fonts (Yu Gothic UI, Meiryo, MS UI
// Gothic) where the system has one, else the fonts the disc carries (`discFamilies`).
void useJapaneseUiFont(const QStringList& discFamilies);

} // namespace WinStart
