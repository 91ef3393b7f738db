#pragma once

#include "AtomicFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One item of a skin set, as kept in the set's Skin.dat.
struct SkinRecord {
    QString name;                               // shown in the item list
    qint16 x = 0, y = 0, width = 0, height = 0; // rectangle on the preview page, in its pixels
    QString file; // picture file name in the set, its variations and the work copy
    QString kind; // SkinFile::PageKind, PictureKind, SpriteKind or anything else

    bool operator==(const SkinRecord&) const = default;
};

// Skin.dat: records back to back from the first byte, no header and no count: name, x, y,
// width, height (signed 16-bit little-endian), file, kind (counted CP932 texts).
// Save.dat: the names of the saved variations, CP932, one a line, each ended by CR LF.
namespace SkinFile {

inline const char* const PageKind = "Page";   // the page background, not listed
inline const char* const PictureKind = "GRA"; // a picture placed in its rectangle
inline const char* const SpriteKind = "SPR";  // a free-standing picture over the page

QByteArray encodeTable(const QList<SkinRecord>& records);
// Every complete record from the start; a record cut short by the end of the data ends it.
QList<SkinRecord> decodeTable(const QByteArray& data);
// Empty when the file cannot be read; a file far larger than any skin table is not one.
QList<SkinRecord> readTable(const QString& path);
AtomicFile::Result writeTable(const QString& path, const QList<SkinRecord>& records);

QByteArray encodeSaves(const QStringList& names);
// Lines ended by CR LF (or a bare LF); empty lines carry no name.
QStringList decodeSaves(const QByteArray& data);
QStringList readSaves(const QString& path);
AtomicFile::Result writeSaves(const QString& path, const QStringList& names);

// Appends `name` to the saved names unless it is there already; true when it was added.
bool addSave(QStringList& names, const QString& name);

} // namespace SkinFile
