#pragma once

#include "MovieListModel.h"
#include "MovieTable.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace ListFixture {

// A movie table whose movies have these titles; every other column says which movie it is.
inline QList<MovieRecord> recordsTitled(const QStringList& titles) {
    QList<MovieRecord> out{MovieRecord{}};
    for (int i = 0; i < titles.size(); ++i) {
        MovieRecord r;
        r.title = titles[i];
        r.time = float(i + 1);
        r.size = QStringLiteral("320ｘ240");
        r.discPath = QStringLiteral("movie%1.avi").arg(i + 1);
        r.source = QStringLiteral("/videos/movie%1.avi").arg(i + 1);
        out.append(r);
    }
    return out;
}

inline void load(MovieListModel& list, const QStringList& titles) {
    list.loadRecords(recordsTitled(titles), int(titles.size()));
}

inline QStringList column(const MovieListModel& list, int col) {
    QStringList out;
    for (int r = 1; r <= list.dataRowCount(); ++r)
        out.append(list.text(r, col));
    return out;
}

inline QStringList titles(const MovieListModel& list) {
    return column(list, MovieListModel::ColTitle);
}

inline QStringList numbers(int n) {
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out.append(QString::number(i));
    return out;
}

inline MediaInfo movie(const QString& path, double duration = 3.0, int width = 320,
                       int height = 240) {
    MediaInfo m;
    m.path = path;
    m.verdict = MediaInfo::Verdict::Movie;
    m.duration = duration;
    m.width = width;
    m.height = height;
    return m;
}

inline MediaInfo notMovie(const QString& path, MediaInfo::Verdict verdict) {
    MediaInfo m;
    m.path = path;
    m.verdict = verdict;
    return m;
}

} // namespace ListFixture
