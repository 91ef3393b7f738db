#pragma once

#include "DiscFolder.h"
#include "MovieTable.h"
#include "ProfileDocument.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The files through which the editor hands a menu to the player: their names, their keys and
// their records. The editor writes them into a project folder, the disc build completes the
// folder, and the player reads them from the disc; both go through these functions, so each
// name and key is spelled here and nowhere else.
namespace Disc {

// ---- Names on the disc ----------------------------------------------------------------------

QString dataFolder();      // "data": the settings, tables, texts and pictures
QString settingsFile();    // "Movie.ini" in the data folder
QString movieTableFile();  // "movie2.dat" in the data folder
QString autorunFile();     // "autorun.inf" at the disc root
QString sourceNamesFile(); // "File.ini" at the project root (the editor's record)
// The editor's exact record of the source files (UTF-8): CP932 cannot hold every name a file
// on this computer may have, and the movie table keeps only the CP932 form.
QString exactSourcesFile();
QString partFile(int movie);                           // "data" + N + ".dat"
QString infoTextFile(int movie);                       // "data" + N + ".txt"
QString mainPicture(const QString& defDir, int movie); // DefDir + N + ".jpg"
QString skinFolder();                                  // "Skin" (data\Skin on the disc)
QString splashPicture();                               // "Main" in the skin folder
QString filmPicture();                                 // "Film" in the skin folder
QString skinTableFile();                               // "Skin.dat" of a skin set
QString skinSavesFile();                               // "Save.dat" of a skin set
QString autorunProgram();                              // "Orvo.exe", the "open" value
QString playerProgram();                               // the player's file on this system
QString playerModule();                                // its preview module beside it
QString autorunScript();    // "autorun.sh" at the disc root: starts the player on this system
QString changedNamesFile(); // "変更.txt" at the disc root: the names the user left unchanged
QString pageFile();         // "index.html" at the disc root: the menu for a browser
// The editor keeps the player, its module and its runtime in this folder beside itself.
QString playerFolder();
// The player's runtime beside it: its libraries, Qt plugins, fonts, Qt's Japanese texts and
// the qt.conf that points Qt at them. A player without them uses the system's libraries.
QStringList runtimeEntries();  // "lib", "plugins", "fonts", "translations", "qt.conf"
QString runtimeFonts();        // "fonts": the player loads every font in it
QString runtimeTranslations(); // "translations": Qt's Japanese texts
// An installed editor keeps the runtime in this folder beside the player folder instead
// ("runtime"): the player started from its own folder then keeps the system's libraries and
// plugins, and the disc build takes the runtime from here.
QString runtimeFolder();

// ---- Movie.ini and autorun.inf --------------------------------------------------------------

inline constexpr int Rows = 3; // codec rows and context-menu rows

// One record of the menu settings: Movie.ini and autorun.inf together.
struct MenuSettings {
    QString menuTitle; // "Title" of section "Title"
    int fileNum = 1;   // "FileNum", as written
    QString defDir;    // "DefDir": the project folder name, the main pictures' prefix
    QString url;       // "url" of section "Setting"
    // "WindowsPlayer" of section "Setting": the disc build puts the Windows player on the disc
    // (missing or not 0) or leaves it out ("0", the only value written). The editor's choice;
    // the player ignores it.
    bool windowsPlayer = true;
    std::array<QString, Rows> codecName;    // "Codec" + k
    std::array<QString, Rows> codecPath;    // "CodecPath" + k
    QString icon;                           // "icon" of autorun.inf, relative to the disc root
    std::array<QString, Rows> shellCaption; // "shell\" + k
    std::array<QString, Rows> shellCommand; // "shell\" + k + "\command"

    // "FileNum" within what the movie table holds (0 to 70).
    int movieCount() const;
    // Row k is in the file with both of its values.
    bool codecRow(int k) const { return !codecName[k].isEmpty() && !codecPath[k].isEmpty(); }
    bool shellRow(int k) const { return !shellCaption[k].isEmpty() && !shellCommand[k].isEmpty(); }
};

// Reads both files of the folder; missing files or keys give the defaults. The editor reads a
// missing "DefDir" as empty, the player as "0" (its thumbnails are then "01.jpg" and so on).
MenuSettings readSettings(const DiscFolder& folder, const QString& defDirDefault = {});

// The writers load their file once, take every key the caller sets and write the file once, in
// one atomic write: a save that stops midway leaves the old file or the new one, never part of
// the keys. save() says whether the file on the disk holds them now. A path the folder guard
// refuses (a link leading out of the folder) is a failure, never another file.

// Movie.ini of the folder.
class SettingsWrite {
public:
    explicit SettingsWrite(const DiscFolder& folder);
    // Section "Title": "Title", "FileNum" and, when given, "DefDir". The catalogue writes the
    // count as the text its grid holds, unchanged.
    void titleKeys(const QString& title, const QString& fileNum, const QString* defDir = nullptr);
    void url(const QString& url);
    void windowsPlayer(bool on);
    void codecRow(int k, const QString& name, const QString& path);
    AtomicFile::Result save() { return m_doc.save(); }

private:
    ProfileDocument m_doc;
};

// autorun.inf of the folder.
class AutorunWrite {
public:
    explicit AutorunWrite(const DiscFolder& folder);
    void open(); // "open" := autorunProgram()
    void icon(const QString& icon);
    void shellRow(int k, const QString& caption, const QString& command);
    AtomicFile::Result save() { return m_doc.save(); }

private:
    ProfileDocument m_doc;
};

// The title keys alone, and the icon alone, each in one write.
AtomicFile::Result writeTitleKeys(const DiscFolder& folder, const QString& title,
                                  const QString& fileNum, const QString* defDir = nullptr);
AtomicFile::Result writeIcon(const DiscFolder& folder, const QString& icon);
// "FileNum" and the "open" value as they are in the files now (`missing` / empty when missing).
int storedFileNum(const DiscFolder& folder, int missing = -1);
QString storedAutorunOpen(const DiscFolder& folder);

// ---- File.ini and the exact source record ---------------------------------------------------

// File.ini: section "FileName", key N := the name part of movie N's source file.
class SourceNamesWrite {
public:
    explicit SourceNamesWrite(const QString& projectFolder);
    void name(int movie, const QString& name);
    AtomicFile::Result save() { return m_doc.save(); }

private:
    ProfileDocument m_doc;
};
QString readSourceName(const QString& projectFolder, int movie);

// Source N of the list (index 0 = movie 1), kept exactly. False when the file could not be
// written. Reading gives an empty list without the file.
bool writeExactSources(const QString& projectFolder, const QStringList& sources);
QStringList readExactSources(const QString& projectFolder);

// ---- The movie table ------------------------------------------------------------------------

// Records 0 .. count - 1 of movie2.dat: of a shorter table, the complete records; none when the
// file is missing.
QList<MovieRecord> readMovieTable(const DiscFolder& folder, int count = MovieTable::RecordCount);
bool hasMovieTable(const DiscFolder& folder);
bool writeMovieTable(const DiscFolder& folder, const QList<MovieRecord>& records);

} // namespace Disc
