#include "TimeText.h"

#include <charconv>
#include <cmath>

namespace TimeText {
namespace {

// Times come from disc files; a damaged one must not overflow the arithmetic below.
double sane(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0)
        return 0;
    return std::min(seconds, 1e12);
}

// At least two digits, a leading zero added.
QString twoDigits(qint64 value) {
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

} // namespace

QString durationText(double seconds) {
    const double t = sane(seconds);
    const auto hours = static_cast<qint64>(std::floor(t / 3600));
    const double rest = t - static_cast<double>(hours) * 3600;
    const auto minutes = static_cast<qint64>(std::floor(rest / 60));
    const auto secs = static_cast<qint64>(std::floor(rest - static_cast<double>(minutes) * 60));
    const QString ms = twoDigits(minutes) + QLatin1Char(':') + twoDigits(secs);
    return hours == 0 ? ms : QString::number(hours) + QLatin1Char(':') + ms;
}

QString minutesText(double seconds) {
    const double t = sane(seconds);
    const auto minutes = static_cast<qint64>(std::floor(t / 60));
    const auto secs = static_cast<qint64>(std::floor(t - static_cast<double>(minutes) * 60));
    return twoDigits(minutes) + QLatin1Char(':') + twoDigits(secs);
}

double leadingNumber(const QString& text, bool* found) {
    QByteArray number;
    bool digits = false, point = false;
    for (QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (number.isEmpty())
                continue;
            break;
        }
        if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && number.isEmpty()) {
            number += char(c.unicode());
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            number += char(c.unicode());
            digits = true;
        } else if (c == QLatin1Char('.') && !point) {
            number += '.';
            point = true;
        } else {
            break;
        }
    }
    if (found)
        *found = digits;
    if (!digits)
        return 0.0;
    if (number.startsWith('+'))
        number.remove(0, 1);
    double value = 0.0;
    std::from_chars(number.constData(), number.constData() + number.size(), value);
    return std::isfinite(value) ? value : 0.0;
}

QString secondsText(double seconds) {
    if (!std::isfinite(seconds))
        return QStringLiteral("0");
    return QString::number(seconds, 'g', 15);
}

QString singleText(float seconds) {
    if (!std::isfinite(seconds) || seconds == 0.0f)
        return QStringLiteral("0");
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, seconds, std::chars_format::fixed);
    if (res.ec != std::errc())
        return QString::number(double(seconds), 'g', 7);
    return QString::fromLatin1(buf, res.ptr - buf);
}

} // namespace TimeText
