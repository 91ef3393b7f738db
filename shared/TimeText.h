#pragma once

#include <QString>

// Times as the programs show them (the menu's list, the part labels, the frame strip).
namespace TimeText {

// "mm:ss" below an hour, else "h:mm:ss" (59 → "00:59", 3600 → "1:00:00", 5025.9 → "1:23:45").
// A time that is not a number, or below zero, reads as 0.
QString durationText(double seconds);

// "mm:ss" with the minutes not split into hours (4500 → "75:00").
QString minutesText(double seconds);

} // namespace TimeText
