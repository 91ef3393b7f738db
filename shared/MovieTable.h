#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One record of the movie table data\movie2.dat.
struct MovieRecord {
    QString title;
    float time = 0.0f; // running time in seconds
    QString size;      // "640ｘ480"
    QString spare1;
    QString spare2;
    QString discPath; // path on the disc, relative to the disc root, backslash separated
    QString source;   // source file on the editor's computer

    bool operator==(const MovieRecord&) const = default;
};

// The movie table: 71 records (0 to 70) with no header; record 0 is always empty, so it holds
// at most 70 movies.
namespace MovieTable {

inline constexpr int RecordCount = 71;
inline constexpr int MaxMovies = RecordCount - 1;

QByteArray encodeRecord(const MovieRecord& record);

// All 71 records, records past the list empty.
QByteArray encode(const QList<MovieRecord>& records);

// Reads up to `count` records from the start of the data. A record cut short by the end of
// the data is dropped with everything after it; the result holds the complete ones.
QList<MovieRecord> decode(const QByteArray& data, int count = RecordCount);

// Reads the file (empty list when it cannot be read).
QList<MovieRecord> readFile(const QString& path, int count = RecordCount);

// Writes the 71 records from the first byte without truncating: bytes an earlier, longer file
// left after them stay. The file is replaced through a temporary file and a rename, so a failed
// write leaves the old file as it was. False when nothing could be written.
bool writeFile(const QString& path, const QList<MovieRecord>& records);

} // namespace MovieTable
