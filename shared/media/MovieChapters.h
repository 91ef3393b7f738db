#pragma once

#include <QList>
#include <QString>

// A chapter mark a movie file carries (MP4, Matroska and others), as libavformat reads it.
struct MovieChapter {
    double start = 0.0; // seconds from the beginning of the movie
    QString title;      // empty when the mark has none

    bool operator==(const MovieChapter&) const = default;
};

namespace MovieChapters {

// The marks of the file in the order of their start; empty for a file without marks or one
// that cannot be read. Safe to call from a worker thread.
QList<MovieChapter> read(const QString& path);

// At most `count` of the marks: all of them when there are no more, else `count` spread
// evenly over the whole list, the first and the last one included.
QList<MovieChapter> pick(const QList<MovieChapter>& chapters, int count);

} // namespace MovieChapters
