#pragma once

#include <QString>

// Small file-system helpers used wherever the programs touch files. Paths given to these
// functions are paths of this system ("/" separated); data files keep "\" and are converted
// with fromDataPath/toDataPath at the boundary.
namespace FileUtil {

bool FileExists(const QString& path);
bool PathExists(const QString& path);

// Both "\" and "/" count as separators.
QString GetFileName(const QString& path);
QString GetFileDir(const QString& path);

// Copies the file or folder `source` into the folder `destination` (created when missing),
// overwriting without asking. False when something could not be copied.
bool CopyTree(const QString& source, const QString& destination);
// Deletes a file or a folder with everything in it, to the desktop trash when asked.
bool DeleteTree(const QString& path, bool toRecycleBin);

// " GB" (unit 1), " MB" (unit 2), " KB" (unit 3), in the digit grouping of the user's locale.
QString FormatSize(double bytes, int unit);

// The whole file as CP932 text; empty text when it cannot be read.
QString LoadTextFile(const QString& path);

// "folder\file.avi" ⇄ "folder/file.avi".
QString fromDataPath(const QString& dataPath);
QString toDataPath(const QString& path);

// Finds `relative` (either separator) below `base` without regard to the case of any of its
// components, as on a disc burnt on another system. The exact spelling wins when it exists.
// Returns the path found, or base + relative (with "/") when nothing matches.
QString findNoCase(const QString& base, const QString& relative);

// A single folder or file name that stays in its folder: not empty, not "." or "..", no
// separator, NUL, control character or a character Windows file names forbid (< > : " | ? *).
bool isSafeName(const QString& name);

} // namespace FileUtil
