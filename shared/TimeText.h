#pragma once

#include <QString>

// Times as the programs show them (the menu's list, the part labels, the frame strip).
namespace TimeText {

// "mm:ss" below an hour, else "h:mm:ss" (59 → "00:59", 3600 → "1:00:00", 5025.9 → "1:23:45").
// A time that is not a number, or below zero, reads as 0.
QString durationText(double seconds);

// "mm:ss" with the minutes not split into hours (4500 → "75:00").
QString minutesText(double seconds);

// Seconds as a plain decimal, the movie list's running times: the shortest form of up to 15
// significant digits (95.5, 3, 0.333333333333333); "0" for a time that is not a number.
QString secondsText(double seconds);

// The leading number of a typed or stored text, as the classic numeric reading takes it: blanks
// skipped, then a sign, digits and one decimal point ("12.5" 12.5, "95.5abc" 95.5, "12 sec" 12,
// "abc" 0). `found` tells whether the text starts with a number at all.
double leadingNumber(const QString& text, bool* found = nullptr);

// Seconds stored as a 32-bit float, as the files' readers show them: 95.5, 120, 0.
QString singleText(float seconds);

} // namespace TimeText
