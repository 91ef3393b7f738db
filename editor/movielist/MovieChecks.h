#pragma once

#include <QString>
#include <QStringList>

#include <array>

class MovieListModel;

// The "Disk" tab's checks before burning (do the source files exist, do they fit on the
// medium, are the names on the medium short enough) and the title batch edit of the
// "タイトル" tab. No widgets: the panel shows the results.
namespace MovieChecks {

// Capacities in bytes of the media the chooser offers, by its index, for the check of the
// files' sizes: the DVD as "4.7 GB", the two-layer DVD and the BD as they hold.
inline constexpr std::array<qint64, 5> Capacities = {681984000LL, 737280000LL, 4700000000LL,
                                                     8547991552LL, 25025314816LL};
// "CD (650M)", "CD (700M)", "DVD (4.7G)", "DVD DL (8.5G)", "BD (25G)"
QStringList mediumNames();
// 2048-byte sectors the media really hold, by the chooser's index: CD-R of 74 and 80 minutes,
// DVD±R (DVD+R, the smaller of the two), DVD+R DL, single-layer BD-R.
inline constexpr std::array<qint64, 5> MediumSectors = {333000, 360000, 2295104, 4173824, 12219392};

// The disc image's size against the medium's sectors, for the line under the meter.
struct ImageFit {
    bool fits = false;
    QString text; // "イメージ 1,234 セクタ（2.5 MB）：DVD (4.7G) に 2,293,870 セクタの空き"
};
// `sectors` < 0: not known yet. `medium` as for CheckMovieFiles.
ImageFit imageFit(qint64 sectors, int medium);
inline constexpr int NameLengthLimit = 64;

// The capacity meter's reading of `total` bytes on a medium of `capacity` bytes: per cent
// rounded halves to even; past 100 % the bar is full and red and reads "100%".
struct Meter {
    int percent = 0;
    bool overflow = false;
    double barFraction = 0; // share of the frame the used bar covers, 0..1
    QString percentText;    // "42%", "100%" at overflow
    QString sizeText;       // used size, CR LF, remaining size (megabytes)
};
Meter meter(double total, double capacity);
// The meter for the disc image of `sectors` on medium `medium` (as for imageFit): the same
// size and the same medium as the line under it, red whenever the line says it does not fit.
Meter imageMeter(qint64 sectors, int medium);

struct CheckResult : Meter {
    int medium = 0;      // the medium checked against (0 when none was chosen)
    qint64 total = 0;    // bytes of the source files that exist
    qint64 capacity = 0; // bytes of the medium
    QString message;     // the findings, each line preceded by CR LF
};

// One pass of the check over rows 1..MovieCount. `medium` is the chooser's index, -1 when
// nothing is chosen (then medium 0). `discFiles` is what the disc build adds beside the videos
// (the player and, when asked for, its runtime), so that "fits" means the whole disc fits.
// The findings also go into the list's message box.
CheckResult CheckMovieFiles(MovieListModel& list, int medium, bool checkNameLength,
                            qint64 discFiles = 0);

// Nearest whole number, halves to the even neighbour.
qint64 roundHalfEven(double value);

// Title batch edit operations, by option index.
enum TitleOperation {
    RemoveExtension = 0,
    DeleteAToB = 1,
    KeepAToB = 2,
    DeleteA = 3,
    ReplaceAWithB = 4
};
QStringList operationCaptions();
// One title through one operation (case-insensitive comparison); -1 runs operation 0.
QString editTitle(const QString& title, int operation, const QString& a, const QString& b);
// Runs the operation on the titles of the marked rows.
void EditMarkedTitles(MovieListModel& list, const QString& a, const QString& b, int operation);

} // namespace MovieChecks
