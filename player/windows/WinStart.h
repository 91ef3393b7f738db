#pragma once

#include <QStringList>

namespace WinStart {

// The menu speaks Japanese: Windows' own Japanese UI fonts (Yu Gothic UI, Meiryo, MS UI
// Gothic) where the system has one, else the fonts the disc carries (`discFamilies`).
void useJapaneseUiFont(const QStringList& discFamilies);

} // namespace WinStart
