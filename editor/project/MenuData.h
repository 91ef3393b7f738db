#pragma once

#include "MovieTable.h"

#include <QList>
#include <QString>
#include <QStringList>

// The menu settings the main window shows on its tabs; saving reads them, loading fills them.
struct MenuSettings {
    static constexpr int Rows = 3;
    QString menuTitle;          // Text15(0)
    QString url;                // Text15(1)
    QString codecName[Rows];    // Text12(k)
    QString codecPath[Rows];    // Text13(k)
    QString shellCaption[Rows]; // Text7(k)
    QString shellCommand[Rows]; // Text11(k)
    QString icon;               // the icon label: icon file relative to the project folder

    // What a new main window shows: codec row 0 and context-menu row 0 offer the codec installer.
    static MenuSettings startValues();
};

// What loading a project reads from its files.
struct LoadedProject {
    QString title;
    int movieCount = 1;
    QString folderName; // "DefDir"
    QString url;
    bool codecRow[MenuSettings::Rows] = {}; // row k is in the file with both values
    QString codecName[MenuSettings::Rows];
    QString codecPath[MenuSettings::Rows];
    QString icon;
    bool shellRow[MenuSettings::Rows] = {};
    QString shellCaption[MenuSettings::Rows];
    QString shellCommand[MenuSettings::Rows];
    bool hasMovieTable = false;
    QList<MovieRecord> records; // every record read, 0 to 70
};

// The project's data files: data/movie2.dat, data/Movie.ini, autorun.inf and File.ini.
namespace MenuData {

struct SaveResult {
    bool ok = true;
    QString error; // in Japanese, for the "保存" message box
};

// movies: the rows 1..MovieCount of the movie list. A disc path that starts with a backslash
// loses that one backslash, in `movies` too, so the list shows what was saved.
// Nothing is written when the movie table cannot hold the movies or the data folder is
// missing or not writable.
SaveResult SaveProject(const QString& projectPath, const MenuSettings& settings,
                       QList<MovieRecord>& movies);
// The codec rows into Movie.ini, exactly as typed.
void SaveCodecSettings(const QString& projectPath, const MenuSettings& settings);
// The file name part of each source file into File.ini, keyed by movie number.
void SaveSourceNames(const QString& projectPath, const QStringList& sourceFiles);

// Reads the settings and the movie table. "FileNum" is kept to what the movie table holds.
LoadedProject load(const QString& projectPath);

// Files of the project, found without regard to case.
QString settingsFile(const QString& projectPath);
QString movieTableFile(const QString& projectPath);
QString autorunFile(const QString& projectPath);
QString sourceNamesFile(const QString& projectPath);

QString dropLeadingBackslash(const QString& text);

} // namespace MenuData
