#pragma once

#include <QString>

class QPlainTextEdit;

namespace FileUtil {

// Fills the box with the whole file as CP932 text; an unreadable file empties it.
void LoadTextFile(QPlainTextEdit* box, const QString& path);

} // namespace FileUtil
