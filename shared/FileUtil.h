#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Small file-system helpers used wherever the programs touch files. Paths given to these
// functions are paths of this system ("/" separated); data files keep "\" and are converted
// with fromDataPath/toDataPath at the boundary.
namespace FileUtil {

// A regular file (or a link to one) that can be opened for reading; never a pipe or device.
bool FileExists(const QString& path);
bool PathExists(const QString& path);

// Both "\" and "/" count as separators.
QString GetFileName(const QString& path);
QString GetFileDir(const QString& path);
// The folder with one separator at its end, for extending by concatenation; empty stays empty
// (never the root).
QString withSlash(const QString& folder);

// Copies the file or folder `source` into the folder `destination` (created when missing),
// overwriting without asking. False when something could not be copied.
bool CopyTree(const QString& source, const QString& destination);
// Deletes a file or a folder with everything in it, to the desktop trash when asked.
bool DeleteTree(const QString& path, bool toRecycleBin);

// " GB" (unit 1), " MB" (unit 2), " KB" (unit 3), in the digit grouping of the user's locale.
QString FormatSize(double bytes, int unit);

// Limits for files read whole, far above any real one: a disc is outside input, and a file
// there may be a link to a device or a huge file.
inline constexpr qint64 ProfileFileLimit = qint64(4) << 20;  // Movie.ini, autorun.inf, File.ini
inline constexpr qint64 TextFileLimit = qint64(4) << 20;     // information texts
inline constexpr qint64 PictureFileLimit = qint64(32) << 20; // a 4K BMP at 32 bits fits

// What readRegularFile does with a file larger than its limit.
enum class Oversize {
    Refuse, // nothing is read
    Cut,    // the first maxBytes bytes are read (record files whose tail does not count)
};

// The bytes of a regular file. A pipe, device, socket or folder is never opened (it could
// block or never end), so it gives nothing, as do a missing or unreadable file and, with
// Oversize::Refuse, a file larger than maxBytes.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes,
                                          Oversize oversize = Oversize::Refuse);

// The whole file (up to TextFileLimit) as CP932 text; empty text when it cannot be read.
QString LoadTextFile(const QString& path);

// "folder\file.avi" ⇄ "folder/file.avi".
QString fromDataPath(const QString& dataPath);
QString toDataPath(const QString& path);

// The lookup of every path taken from a disc or project file: finds `relative` (either
// separator) below the root folder `base` without regard to the case of any of its components,
// as on a disc burnt on another system; the exact spelling wins when it exists. Returns the path
// found, or base + relative (with "/") when nothing matches.
// The path stays inside `base` or counts as missing (empty text): an absolute path, a drive
// ("C:..."), ".." past the root or a symbolic link whose target leaves the root give "".
// "." and ".." inside the root are resolved by name, as Windows does.
QString findNoCase(const QString& base, const QString& relative);

// True when `path` (existing or not) is `root` or below it once links are followed; a link that
// leads nowhere does not count.
bool isInside(const QString& root, const QString& path);

// A single folder or file name that stays in its folder: not empty, not "." or "..", no
// separator, NUL, control character or a character Windows file names forbid (< > : " | ? *).
bool isSafeName(const QString& name);

} // namespace FileUtil
