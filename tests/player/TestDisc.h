#pragma once

#include "MovieTable.h"
#include "PartFile.h"
#include "TestSupport.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

// A disc folder made by a test: the program folder with its data folder below it.
class TestDisc {
public:
    TestDisc();

    // The program folder, without a trailing separator.
    QString root() const { return m_folder.path(); }
    // A file below the program folder, or below the data folder ("data" + the subfolder).
    QString file(const QString& relative) const;
    QString dataFile(const QString& relative) const;
    void setSubfolder(const QString& sub) { m_sub = sub; }

    bool write(const QString& path, const QByteArray& bytes) const;
    // movie.ini of the data folder, as CP932 text.
    void writeSettings(const QString& text,
                       const QString& name = QStringLiteral("Movie.ini")) const;
    // [Title] with the count and prefix, and the given further lines.
    void writeSettings(int fileNum, const QString& prefix = QStringLiteral("Trip"),
                       const QString& more = {}) const;
    // Movies 1..count titled "Movie i", with running times 60 × i and video paths
    // "movie\m{i}.mp4" (no video files unless asked for).
    static QList<MovieRecord> movies(int count);
    void writeMovieTable(const QList<MovieRecord>& records,
                         const QString& name = QStringLiteral("movie2.dat")) const;
    // A picture of one colour in the given format.
    QImage writePicture(const QString& path, const QColor& colour, const char* format = "JPEG",
                        QSize size = QSize(64, 48)) const;
    // Thumbnails prefix + i + ".jpg" for movies first..last, each of its own colour.
    void writeThumbnails(const QString& prefix, int first, int last) const;
    // Each movie's thumbnail has a colour of its own (movies 1 to 70).
    static QColor colourOf(int movie);
    static int movieOfColour(const QColor& colour);
    void writeParts(int movie, const QList<PartRecord>& parts) const;
    // A video file at the program folder's relative path (a copy of a test clip when one is
    // given, else a few bytes).
    void writeVideo(const QString& relative, const QString& clip = {}) const;

    // A standard disc: count movies, prefix "Trip", thumbnails for all of them.
    void writeStandard(int count) const;

private:
    TestSupport::TempFolder m_folder;
    QString m_sub;
};
