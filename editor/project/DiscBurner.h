#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// Writes a disc image to an optical medium through libburn, and reads it back to verify it.
// A drive is named by its libburn address ("/dev/sr0", or "stdio:/path/file" for a pseudo-drive
// on a file). Every call blocks: run it off the GUI thread.
namespace DiscBurner {

struct Drive {
    QString address; // what burn() takes
    QString name;    // vendor and product, for the chooser
};

// The writable optical drives found (may take a few seconds).
QList<Drive> scan();

struct Medium {
    bool present = false;    // a medium is in the drive
    bool writable = false;   // blank, or appendable where the drive can add to it
    qint64 freeSectors = 0;  // 2048-byte sectors that can still be written
    QString type;            // "CD-R", "DVD+R", "BD-R", ... as libburn names it
    QList<int> speeds;       // write speeds the drive offers for it, in kB/s, fastest first
    QString error;           // why the drive could not be asked, in Japanese; empty when it could
};
Medium inspect(const QString& address);

struct Options {
    int speed = 0;       // kB/s; 0 = the fastest the drive offers
    bool verify = true;  // read the medium back and compare it with the image
};

// Bytes written (or verified) so far and bytes in all; `phase` 0 writing, 1 verifying.
using Progress = std::function<void(int phase, qint64 done, qint64 total)>;

struct Result {
    bool ok = false;
    bool cancelled = false;
    QString message; // in Japanese: what was done, or why it failed (no drive, no medium,
                     // medium too small, write error, verify mismatch at sector N, ...)
};

Result burn(const QString& imagePath, const QString& address, const Options& options,
            const Progress& progress = {}, const std::atomic<bool>* cancel = nullptr);

// "bexel --burn IMAGE DRIVE_ADDRESS [--speed KBPS] [--no-verify]" (the arguments after
// "--burn"): progress and the result go to the standard output, a failure to the error output.
// 0 on success, 1 on failure, 2 for a wrong command line.
int runCommand(const QStringList& args);

} // namespace DiscBurner
