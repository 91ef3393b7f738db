#pragma once

#include "MovieTable.h"

#include <QList>
#include <QString>
#include <QStringList>

class DiscFolder;

// What the player reads from the disc's settings files before it builds the menu.
struct MenuSettings {
    QString title;                        // "Title" of section "Title": the window title
    int fileNum = 1;                      // "FileNum" as written
    int movieCount = 1;                   // "FileNum" within what the movie table holds
    QString prefix = QStringLiteral("0"); // "DefDir": thumbnails are prefix + N + ".jpg"
    QString url;                          // "url" of section "Setting"
    QStringList codecNames{{}, {}, {}};   // "Codec0" .. "Codec2" of section "Codec"
    QString iconFile;                     // picture named by "icon" in autorun.inf, or empty
};

namespace MenuData {

// movie.ini of the data folder, and the icon named by autorun.inf of the program folder.
// Missing files or keys give the defaults.
MenuSettings readSettings(const DiscFolder& disc);

// Records 0 .. movieCount of movie2.dat: of a table shorter than that, the complete records;
// none when the file is missing.
QList<MovieRecord> readMovies(const DiscFolder& disc, int movieCount);

} // namespace MenuData
