#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

class QIODevice;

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
    friend bool operator==(const Tags&, const Tags&) = default;
};
QString tagLines(const Tags& tags);

// The most bytes of one tag's text that are read; a longer text is cut where a character ends.
inline constexpr qsizetype TagTextLimit = 4096;

// The clip's tags as the file holds them, for a player whose media API gives none. An MP4, MOV
// or M4V file: the items of moov/udta/meta/ilst and the QuickTime texts of moov/udta ("©nam",
// "©ART" or "©aut", "cprt" or "©cpy", "©cmt", else "desc" for the description), UTF-8 texts
// only. An AVI file: the LIST "INFO" chunk (INAM, IART, ICOP, ICMT), UTF-8 where the bytes are,
// else CP932. Where a file names a field twice the later text holds, as FFmpeg reads them, so
// both players show the same. Only the fixed path of boxes is followed, every size is checked
// against its parent and the file, and at most a few hundred small reads are made: a damaged or
// unknown file gives empty texts, or the texts found before the damage.
Tags readTags(const QString& path);
// The same over an open device that can seek (a file, a buffer).
Tags readTags(QIODevice& device);

// " サイズ ： 1234567Byte" and the file's modification time in the system's format; empty when
// the file cannot be read.
QString fileFacts(const QString& path);

// The system's date and time format for a moment: its short date and its short time with the
// seconds ("2004/05/06 2:04:44" in Japanese).
QString systemDateTime(const QDateTime& moment, const QLocale& locale = QLocale::system());

} // namespace MovieInfo
