#pragma once

#include <QByteArray>
#include <QString>

#include <ostream>

// Readable failure messages: texts as UTF-8, bytes with the unprintable ones escaped.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"' << bytes.toPercentEncoding(" =[];\"'!#$&()*+,-./:<>?@^_`{|}~").toStdString() << '"';
}
