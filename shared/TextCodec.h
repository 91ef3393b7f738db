#pragma once

#include <QByteArray>
#include <QString>

// CP932 (Shift_JIS as Windows writes it) at every file and platform boundary.
// Characters CP932 cannot hold become "?" as on Windows; `lossless` tells the caller so,
// and the editor says so where the user typed the text.
namespace TextCodec {

QByteArray toCp932(const QString& text, bool* lossless = nullptr);
QString fromCp932(const QByteArray& bytes);

// Number of CP932 bytes the text takes in a file.
qsizetype cp932Length(const QString& text);

// True when the text survives a CP932 round trip unchanged (after the usual mapping of
// 〜, − and ‖ to their Windows look-alikes).
bool fitsCp932(const QString& text);

// True for the first byte of a CP932 double-byte character.
bool isLeadByte(unsigned char b);

// Cuts CP932 bytes to at most maxBytes without splitting a double-byte character.
QByteArray truncateCp932(const QByteArray& bytes, qsizetype maxBytes);

} // namespace TextCodec
