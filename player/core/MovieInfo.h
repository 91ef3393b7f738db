#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

// The texts of the information panel: the facts of an AVI file's headers, the clip's tags and
// the file's size and date. Lines end with "\n", as every text inside the programs.
namespace MovieInfo {

// What a canonical AVI file's main header and first stream header say.
struct AviFacts {
    qint32 width = 0;
    qint32 height = 0;
    qint64 fps = 0;
    qint64 seconds = 0;
    QString codec; // the stream's four-character code
};

// The facts of an AVI file, read at the fixed offsets of its headers. None for a file that is
// not a regular file, is shorter than the headers, does not begin as an AVI file, or whose
// frame time gives no whole frame rate.
std::optional<AviFacts> readAviFacts(const QString& path);

// "Width   320ピクセル" and the four lines after it; empty when the file has no facts.
QString aviFactsText(const QString& path);

// Whether the player's file name asks for the AVI facts before the tags: it ends in "avi",
// in lower case only.
bool namedAvi(const QString& fileName);

// The clip's tags as the four lines " タイトル ：…" to " 情  報 ：…".
struct Tags {
    QString title;
    QString author;
    QString copyright;
    QString description;
};
QString tagLines(const Tags& tags);

// " サイズ ： 1234567Byte" and the file's modification time in the system's format; empty when
// the file cannot be read.
QString fileFacts(const QString& path);

// The system's date and time format for a moment: its short date and its short time with the
// seconds ("2004/05/06 2:04:44" in Japanese).
QString systemDateTime(const QDateTime& moment, const QLocale& locale = QLocale::system());

} // namespace MovieInfo
