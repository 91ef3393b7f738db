#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Reads this test program's widgets from the accessibility bus, as a screen reader does, with
// tests/support/atspi_labels.py (the distribution's Python and its AT-SPI bindings).
namespace AtSpiReader {

// Why the bus cannot be read here (no X display, no session bus, no Python), or empty text.
QString unavailable();

// Role, description, name and text of each object found; none when the reader failed, with
// its output and exit status in `out`. This program's event loop answers the reader meanwhile.
QList<QStringList> read(QString* out);

} // namespace AtSpiReader
