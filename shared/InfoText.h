#pragma once

#include "AtomicFile.h"
#include "FileUtil.h"

#include <QString>

// A movie's information text data{N}.txt: the info field's text in CP932 with CR LF line
// breaks, followed by one CR LF. Inside the programs lines end with "\n".
namespace InfoText {

// The text of the file; empty when it is missing or cannot be read. The CR LF the writer put
// after the text is not part of it, so a text saved and loaded again stays as it was. No more
// than `limit` bytes are read.
QString read(const QString& path, qint64 limit = FileUtil::TextFileLimit);

// Writes the text (through a temporary file). Empty text removes the file, so that a cleared
// field is not shown with its old text at the next load.
AtomicFile::Result write(const QString& path, const QString& text);

// The file's bytes for a text.
QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);

} // namespace InfoText
