#pragma once

#include "DiscBuild.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

// The disc as one ISO 9660 image with Joliet and Rock Ridge names: the project folder, the
// files the disc build adds (autorun.inf, autorun.sh, the skin, the player and its runtime,
// index.html) and every movie's source file at its disc path, read where it lies, so the
// videos are never copied into the project folder first. The same layout gives the image's
// size before anything is written, to the sector.
namespace DiscImage {

inline constexpr qint64 SectorBytes = 2048;

// One entry of the image. Folders hold their entries; a file is either a file of this
// computer or bytes made for the image.
struct Node {
    enum Kind { Folder, File, Bytes };
    Kind kind = Folder;
    QString name;         // the spelling on the disc
    QString source;       // File: the file read
    qint64 size = 0;      // File: its size and time of change as the layout saw them; a
    qint64 modified = 0;  // file that differs when it is written fails the image
    QByteArray bytes;     // Bytes: the content
    bool program = false; // File or Bytes: executable on the disc
    // Put there by the build (the player, its runtime, the skin, generated files) or one of the
    // project's own files (the menu's data): a movie's disc path may not replace it.
    bool fromBuild = false;
    std::vector<Node> children; // Folder

    Node* child(const QString& spelling); // in any case of its name
    const Node* child(const QString& spelling) const;
};

// Joliet, the names Windows reads, with its long-name extension: at most 103 UTF-16 characters,
// none of * / : ; ? \ and no control character. A name beyond that would be changed on the
// image (cut short, a character replaced), so it is left out and listed instead.
inline constexpr int JolietNameLimit = 103;
bool holdsName(const QString& name);

// What goes on the disc, and the movies that could not.
struct Plan {
    Node root;
    QString volumeId;     // the menu title as the Joliet volume name
    QStringList skipped;  // one line per movie left off, in Japanese
    QStringList problems; // other things that could not be put on the disc
    // The entry `relative` ("/" separated) in its spelling on the disc, empty when the image
    // will not hold it.
    QString spelled(const QString& relative) const;
};

// The project as saved at `projectPath`: its settings and movies 1..FileNum. The program and
// work folders and the runtime box are the caller's to fill in.
DiscBuildInput savedInput(const QString& projectPath);

// Reads the project folder and the program folder; writes nothing.
Plan plan(const DiscBuildInput& input);

// The image's size in 2048-byte sectors, as writing it gives; -1 when the image could not be
// laid out (`error` says why).
qint64 predictSectors(const Plan& plan, QString* error = nullptr);

// The ISO 9660 volume identifier of a menu title: the letters, digits and "_" ISO 9660 allows
// (lower case raised, other characters as "_"), at most 32; "DISC" when nothing is left.
QByteArray isoVolumeId(const QString& title);

struct Report {
    QStringList done;
    QStringList failures; // every movie left off, and whatever else failed
    bool cancelled = false;
    qint64 sectors = 0; // sectors written
    bool ok() const { return failures.isEmpty() && !cancelled; }
};

// Bytes written so far and in all.
using Progress = std::function<void(qint64 done, qint64 total)>;

// Writes the image to `target` through a temporary name in its folder, renamed at the end:
// a failed or cancelled write leaves nothing under that name. `cancel` is looked at between
// blocks.
Report write(const Plan& plan, const QString& target, const Progress& progress = {},
             const std::atomic<bool>* cancel = nullptr);

// The closing message of a write.
MessageRequest finalMessage(const Report& report, const QString& target);

// Why the image may not be written to `target`: inside the project it would go onto the next
// image of it. Nothing when it may.
std::optional<QString> targetProblem(const QString& projectPath, const QString& target);

} // namespace DiscImage
