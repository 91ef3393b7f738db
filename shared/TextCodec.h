#pragma once

#include <QByteArray>
#include <QString>

// CP932 (Shift_JIS as Windows writes it) at every file and platform boundary, with the
// Windows conversion's mapping both ways:
// - a character CP932 has no code for is written as its best-fit byte where Windows has one
//   ("é" as "e", "©" as "c", "«" as "≪"), else as "?";
// - 0x80, 0xA0 and 0xFD to 0xFF read as U+0080 and U+F8F0 to U+F8F3 and are written back;
// - a double-byte code CP932 does not assign reads as "・"; a lead byte at the very end of the
//   bytes, with no second byte, is dropped.
// The editor warns where the user typed a text that does not come back as typed.
namespace TextCodec {

// `comesBack` is set to whether the bytes read back as `text` exactly (no "?", no best fit,
// no look-alike).
QByteArray toCp932(const QString& text, bool* comesBack = nullptr);
QString fromCp932(const QByteArray& bytes);

// The text as it reads back from a file: what the user will see after a save and a load.
QString asStored(const QString& text);

// Number of CP932 bytes the text takes in a file.
qsizetype cp932Length(const QString& text);

// True when the text comes back from CP932 exactly as it is: false for characters written as
// "?" or a best-fit byte, and for those whose code reads back as a look-alike (¢ as ￠,
// 〜 as ～, − as －).
bool fitsCp932(const QString& text);

// True for the first byte of a CP932 double-byte character.
bool isLeadByte(unsigned char b);

// Cuts CP932 bytes to at most maxBytes without splitting a double-byte character.
QByteArray truncateCp932(const QByteArray& bytes, qsizetype maxBytes);

} // namespace TextCodec
