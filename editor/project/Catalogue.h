#pragma once

#include "AtomicFile.h"

#include <QList>
#include <QString>

// The project catalogue edit.dat beside the editor: one record per line, CR LF, three fields
// between double quotes separated by commas, in CP932.
struct CatalogueRecord {
    QString title;
    QString count;
    QString folder;

    bool operator==(const CatalogueRecord&) const = default;
};

namespace Catalogue {

// The record a new catalogue holds: three empty fields, written as ",,".
inline const char* const EmptyRecordLine = ",,\r\n";

// Splits one line at the commas outside quotes and strips the quotes. Missing fields are
// empty, fields past the third are ignored; text outside quotes is trimmed.
CatalogueRecord parseLine(const QString& line);

// Every record of the file; lines may end in CR LF, LF or CR. Blank lines hold no record.
// A file that cannot be read gives no records.
QList<CatalogueRecord> read(const QString& path);

// Replaces the file as a whole (through a temporary file); the result says why it could not.
AtomicFile::Result write(const QString& path, const QList<CatalogueRecord>& records);

// Creates the file with the single empty record.
bool createEmpty(const QString& path);

// A field that can be written between quotes and read back unchanged.
bool storable(const QString& field);

} // namespace Catalogue
