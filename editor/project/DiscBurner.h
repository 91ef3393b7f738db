#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// Writes a disc image to an optical medium through libburn, and reads it back to verify it.
// A drive is named by its libburn address ("/dev/sr0", or "stdio:/path/file" for a pseudo-drive
// on a file). Every call blocks: run it off the GUI thread. libburn serves one caller at a time
// in this process: calls from several threads take turns, and every drive grabbed is released
// before a call returns, also when it fails or is cancelled.
namespace DiscBurner {

inline constexpr qint64 SectorBytes = 2048;

struct Drive {
    QString address; // what burn() takes
    QString name;    // vendor and product, for the chooser
};

// The writable optical drives found (may take a few seconds).
QList<Drive> scan();

struct Medium {
    bool present = false;   // a medium is in the drive
    bool writable = false;  // blank (overwritable media count as blank): the image can go on it
    bool readable = true;   // it can be read back to verify (a write-only pseudo-drive cannot)
    qint64 freeSectors = 0; // 2048-byte sectors that can still be written
    QString type;           // "CD-R", "DVD+R", "BD-R", ... as libburn names it
    QList<int> speeds;      // write speeds the drive offers for it, in kB/s, fastest first
    QString error;          // why the drive could not be asked, in Japanese; empty when it could
    QString reason;         // no medium, or why it cannot be written, in Japanese
};
Medium inspect(const QString& address);

// One line about the medium for the burn dialog: its type and free space, or why it cannot be
// used.
QString describe(const Medium& medium);
// A write speed for the chooser: "最高速" for 0, else the speed in kB/s with its multiple of
// the medium's base speed where the type tells it ("16x（22160 kB/s）").
QString speedName(int kbps, const QString& type);
// Bytes as the dialogs show them: "12.3 MB".
QString megabytes(qint64 bytes);

struct Options {
    int speed = 0;      // kB/s; 0 = the fastest the drive offers
    bool verify = true; // read the medium back and compare it with the image
};

enum Phase { Writing = 0, Verifying = 1 };

// Bytes written (or verified) so far and bytes in all; `phase` is a Phase. Called on the thread
// that called burn().
using Progress = std::function<void(int phase, qint64 done, qint64 total)>;

struct Result {
    enum Failure {
        None,
        BadImage,       // the image cannot be read, or is empty
        NoDrive,        // no drive at that address, or it cannot be used
        NoMedium,       // the drive holds no medium
        NotWritable,    // the medium is not blank
        TooSmall,       // the image does not fit on it
        WriteError,     // writing failed
        ReadError,      // reading back failed (at `sector`)
        VerifyMismatch, // what was read back differs from the image (at `sector`)
        Cancelled,
    };
    bool ok = false;
    bool cancelled = false;
    Failure failure = None;
    qint64 sector = -1; // ReadError, VerifyMismatch: the first sector that failed
    QString message;    // in Japanese: what was done, or why it failed (no drive, no medium,
                        // medium too small, write error, verify mismatch at sector N, ...)
};

// `cancel` is looked at while writing (libburn is told to stop) and between blocks of the
// verification.
Result burn(const QString& imagePath, const QString& address, const Options& options,
            const Progress& progress = {}, const std::atomic<bool>* cancel = nullptr);

} // namespace DiscBurner
