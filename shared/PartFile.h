#pragma once

#include "AtomicFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One chapter part of a movie, as kept in the movie's part file data{N}.dat.
struct PartRecord {
    QString title;
    float time = 0.0f; // start of the part, seconds from the beginning of the movie
    QString picture;   // file name of the part picture in the data folder, or empty

    bool operator==(const PartRecord&) const = default;
};

// The part file: exactly five records back to back from the first byte, no header.
namespace PartFile {

inline constexpr int PartCount = 5;

QByteArray encode(const QList<PartRecord>& parts);

// Reads up to five records from the start of the data and ignores whatever follows them. A
// record cut short by the end of the data ends the read: the result holds the complete ones.
QList<PartRecord> decode(const QByteArray& data);

// Reads the file (empty list when it cannot be read).
QList<PartRecord> readFile(const QString& path);

// Writes exactly the five records (a file left by an older, longer write keeps no tail) through
// a temporary file, so a failed write leaves the file that was there.
AtomicFile::Result writeFile(const QString& path, const QList<PartRecord>& parts);

} // namespace PartFile
