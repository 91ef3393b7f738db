#include "MovieRow.h"

#include "TimeText.h"

#include <QLocale>

#include <cfloat>
#include <cmath>

namespace {

const QChar FullWidthX(0xFF58); // ｘ

} // namespace

bool MovieRow::readsAsNumber(const QString& text, double* value) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    if (value)
        *value = v;
    return true;
}

QString MovieRow::sizeText(QSize size) {
    if (!size.isValid())
        return {};
    return QString::number(size.width()) + FullWidthX + QString::number(size.height());
}

QSize MovieRow::parseSize(const QString& text) {
    QString t = text.trimmed();
    t.replace(FullWidthX, QLatin1Char('x'));
    const QStringList parts = t.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return {};
    bool okW = false, okH = false;
    const int w = parts[0].trimmed().toInt(&okW);
    const int h = parts[1].trimmed().toInt(&okH);
    if (!okW || !okH || w < 0 || h < 0)
        return {};
    return {w, h};
}

QString MovieRow::cell(int col) const {
    switch (col) {
    case ColTitle:
        return title;
    case ColTime: {
        if (!duration)
            return {};
        // A time read from the movie table is a single: show it as the loader does; a probed
        // time keeps its digits.
        const double d = *duration;
        if (std::fabs(d) <= FLT_MAX && double(float(d)) == d)
            return TimeText::singleText(float(d));
        return TimeText::secondsText(d);
    }
    case ColSize:
        return sizeText(size);
    case ColDisc:
        return discPath;
    case ColSource:
        return source;
    default:
        if (col >= FirstHidden && col < ColumnCount)
            return hidden[std::size_t(col - FirstHidden)];
        return {};
    }
}

void MovieRow::setCell(int col, const QString& text) {
    switch (col) {
    case ColTitle:
        title = text;
        break;
    case ColTime: {
        // The leading number, as saving reads a time: "95.5abc" is 95.5, "12 sec" 12.
        bool found = false;
        const double seconds = TimeText::leadingNumber(text, &found);
        if (found)
            duration = seconds;
        else
            duration.reset();
        break;
    }
    case ColSize: {
        // A text that is no width × height leaves the size as it was; an emptied cell clears it.
        const QSize typed = parseSize(text);
        if (typed.isValid() || text.trimmed().isEmpty())
            size = typed;
        break;
    }
    case ColDisc:
        discPath = text;
        break;
    case ColSource:
        source = text;
        break;
    default:
        if (col >= FirstHidden && col < ColumnCount)
            hidden[std::size_t(col - FirstHidden)] = text;
        break;
    }
}

MovieRow MovieRow::fromRecord(const MovieRecord& record) {
    MovieRow row;
    row.title = record.title;
    row.duration = std::isfinite(record.time) ? double(record.time) : 0.0;
    row.size = parseSize(record.size);
    row.discPath = record.discPath;
    row.source = record.source;
    return row;
}

MovieRecord MovieRow::record() const {
    MovieRecord r;
    r.title = title;
    if (duration && std::fabs(*duration) <= FLT_MAX)
        r.time = float(*duration);
    r.size = sizeText(size);
    r.discPath = discPath;
    r.source = source;
    return r;
}
