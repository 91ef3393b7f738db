#pragma once

#include "AtomicFile.h"
#include "DiscContract.h"
#include "MessageBox.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

// One movie as the disc build sees it: columns 4 and 5 of the movie list.
struct DiscMovie {
    QString discPath; // path on the disc, relative to its root, "\" separated
    QString source;   // the source file on this computer
};

// What the build reads from the main window; a copy is taken when the build starts, so the
// window may change while the files are copied.
struct DiscBuildInput {
    QString projectPath;         // the disc root, with its trailing "/"
    QString appDir;              // the editor's program folder: Menu/ holds the player
    QString tempDir;             // the work folder: its Skin/ is the skin chosen; may be empty
    QList<DiscMovie> movies;     // rows 1..MovieCount
    Disc::MenuSettings settings; // the icon and the context-menu rows are used
    bool runtime = false;        // the runtime check box
    bool windowsPlayer = false;  // Orvo.exe at the root, where autorun.inf points
};

// A file or folder the build adds beside the project's own files: the skin chosen, the player,
// its module, the runtime.
struct DiscExtra {
    enum Kind { Skin, Player, Module, Runtime };
    Kind kind = Player;
    QString source; // on this computer
    QString target; // below the disc root, "/" separated
    bool folder = false;
};

// What a build did and what it could not do, in the order of its steps.
struct DiscBuildReport {
    QStringList done;
    QStringList failures; // what could not be done, and every movie the disc will lack
    QStringList notes;    // what the user should know of the folder built
    bool cancelled = false;
    qint64 runtimeBytes = 0; // bytes of the runtime put on the disc (0 without it)
    bool ok() const { return failures.isEmpty() && !cancelled; }
};

// Command strip item 2: turns the project folder into the root of the disc. The steps run in
// two parts: settleNames asks its questions (the GUI thread), layOut writes and copies and may
// run on any thread. Nothing is written outside the project folder; every file is written
// through a temporary name and a rename, so the disc never holds half a player or library.
// A step that fails is listed in the report, and the build goes on with the next one.
class DiscBuild {
public:
    using Ask = std::function<MsgAnswer(const MessageRequest&)>;
    // Bytes copied so far and bytes to copy in all.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    explicit DiscBuild(DiscBuildInput input);

    // Renames the source files whose names differ from their names on the disc, as the user
    // answers, and writes the list of names left unchanged when asked to.
    void settleNames(const Ask& ask);
    // autorun.inf, autorun.sh, index.html, the video folders, the skin, the player and, when asked
    // for, its runtime. `cancel` is looked at between files.
    void layOut(const Progress& progress = {}, const std::atomic<bool>* cancel = nullptr);

    // A step the caller took (showing the folder) that failed.
    void noteFailure(const QString& what);

    const DiscBuildReport& report() const { return m_report; }
    const DiscBuildInput& input() const { return m_in; }
    // The closing message: the folder built and what to do with it when everything was done,
    // else what failed; then the notes.
    MessageRequest finalMessage() const;

    // The disc path of column 4 as a path below the disc root ("/" separated), or nothing
    // when it would leave it: "..", an absolute path, a drive or a server, or a name the disc's
    // file systems refuse. One leading "\" is dropped, as saving does.
    static std::optional<QString> insideDisc(const QString& discPath);
    // The line for movie `number` (from 1) whose source file is not there to go on the disc
    // with it; nothing when it is there. Both builds list such movies.
    static std::optional<QString> missingSource(qsizetype number, const DiscMovie& movie);
    // Bytes the build adds to the disc beside the videos: the player, its module and, when asked
    // for, the runtime and the Windows player. For the capacity check.
    static qint64 playerBytes(const QString& appDir, bool runtime, bool windowsPlayer);
    // Where the player is found: AppDir + "Menu/".
    static QString playerFolder(const QString& appDir);
    // Where its runtime is found: the player folder when the runtime lies beside the player
    // (the build's and the portable program folder), else AppDir + "runtime/" when that holds
    // it (the installed programs); the player folder when neither does.
    static QString runtimeFolder(const QString& appDir);

    // What the build adds from the program and work folders, in the order it copies them. What
    // should be there and is not (the player, the runtime asked for) goes into `missing`.
    static QList<DiscExtra> extras(const DiscBuildInput& in, QStringList& missing);
    // autorun.inf as the build leaves it in `folder`: the "open" value, the icon and the
    // context-menu rows of `settings`, in one write.
    static AtomicFile::Result writeAutorunFile(const DiscFolder& folder,
                                               const Disc::MenuSettings& settings);
    // What autorun.sh holds: desktops that honour removable-media autorun offer to run it.
    static QByteArray autorunScriptText();

private:
    struct Copy {
        QString source;
        QString target;
        qint64 bytes = 0;
    };

    // The entry `relative` ("/" separated) below the disc root in the spelling found there, or
    // empty (and listed) when it is a link leading out of the disc.
    QString onDisc(const QString& relative);
    // autorun.inf at once; autorun.sh into `batch`, made durable with the copies.
    void writeAutorun(AtomicFile::Batch& batch);
    // index.html at the disc root: the menu for a computer without the player.
    void writePage(AtomicFile::Batch& batch);
    void makeVideoFolders();
    // Without the runtime box: a runtime an earlier build left in the folder is noted.
    void noteEarlierRuntime();
    // Files of the folder `source` (links and special files left out) to copy below `target`.
    void planTree(const QString& source, const QString& target, QList<Copy>& plan,
                  QStringList& folders);
    void runCopies(QList<Copy>& plan, const QStringList& folders, const Progress& progress,
                   const std::atomic<bool>* cancel, AtomicFile::Batch& batch);
    void fail(const QString& what) { m_report.failures.append(what); }

    DiscBuildInput m_in;
    DiscBuildReport m_report;
};
