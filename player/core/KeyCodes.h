#pragma once

// The menu keeps one flag per Windows key code (0..255); Qt's key numbers are mapped here.
namespace KeyCodes {

inline constexpr int Enter = 13;
inline constexpr int Alt = 18;

// The Windows key code of a Qt key, or -1 for keys the menu does not count.
int fromQtKey(int qtKey);

} // namespace KeyCodes
