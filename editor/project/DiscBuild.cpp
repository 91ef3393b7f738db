#include "DiscBuild.h"

#include "AtomicFile.h"
#include "DiscPage.h"
#include "FileUtil.h"
#include "MenuData.h"
#include "TextCodec.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kOutside =
    QStringLiteral("%1番のディスク上のパス「%2」は、プロジェクトのフォルダの外を指すか、"
                   "ディスクに使えない名前を含むため、フォルダを作りませんでした。");

bool isFolder(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// Bytes of a file, or of the regular files below a folder (links left out).
qint64 treeBytes(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink())
        return 0;
    if (info.isFile())
        return info.size();
    qint64 bytes = 0;
    if (info.isDir()) {
        QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            bytes += it.fileInfo().size();
        }
    }
    return bytes;
}

QString mebibytes(qint64 bytes) {
    return QString::number(double(bytes) / (1 << 20), 'f', 1);
}

} // namespace

QByteArray DiscBuild::autorunScriptText() {
    return QByteArrayLiteral(
               "#!/bin/sh\n# Starts the menu of this disc.\nexec \"$(dirname \"$0\")/") +
           Disc::playerProgram().toUtf8() + QByteArrayLiteral("\" \"$@\"\n");
}

AtomicFile::Result DiscBuild::writeAutorunFile(const DiscFolder& folder,
                                               const Disc::MenuSettings& s) {
    Disc::AutorunWrite autorun(folder);
    autorun.open();
    autorun.icon(s.icon);
    for (int k = 0; k < Disc::Rows; ++k) {
        if (s.shellRow(k)) // exactly as typed: no leading "\" is dropped here
            autorun.shellRow(k, s.shellCaption[k], s.shellCommand[k]);
    }
    return autorun.save();
}

QList<DiscExtra> DiscBuild::extras(const DiscBuildInput& in, QStringList& missing) {
    QList<DiscExtra> list;
    // The skin chosen on the skin tab: its work copy becomes data/Skin.
    const QString temp = FileUtil::withSlash(in.tempDir);
    const QString skin =
        temp.isEmpty() ? QString() : FileUtil::findNoCase(temp, Disc::skinFolder());
    if (isFolder(skin))
        list.append({DiscExtra::Skin, skin,
                     Disc::dataFolder() + QLatin1Char('/') + Disc::skinFolder(), true});

    // The player at the disc root, its preview module beside it where there is one.
    const QString menu = playerFolder(in.appDir);
    const QString player = menu + Disc::playerProgram();
    if (FileUtil::FileExists(player)) {
        list.append({DiscExtra::Player, player, Disc::playerProgram(), false});
        const QString module = menu + Disc::playerModule();
        if (FileUtil::FileExists(module))
            list.append({DiscExtra::Module, module, Disc::playerModule(), false});
    } else {
        missing.append(
            QStringLiteral("プレーヤー（%1）が見つからないため、ディスクに入れられませんでした。")
                .arg(QDir::toNativeSeparators(player)));
    }

    // The Windows player at the root, where autorun.inf points, when asked for.
    if (in.windowsPlayer) {
        const QString windows = menu + Disc::autorunProgram();
        if (FileUtil::FileExists(windows))
            list.append({DiscExtra::Player, windows, Disc::autorunProgram(), false});
        else
            missing.append(
                QStringLiteral(
                    "Windows "
                    "用プレーヤー（%1）が見つからないため、ディスクに入れられませんでした。")
                    .arg(QDir::toNativeSeparators(windows)));
    }

    // The runtime beside the player, when asked for.
    if (in.runtime) {
        const QString runtime = runtimeFolder(in.appDir);
        const qsizetype before = list.size();
        for (const QString& entry : Disc::runtimeEntries()) {
            const QString from = runtime + entry;
            const bool folder = isFolder(from);
            if (folder || FileUtil::FileExists(from))
                list.append({DiscExtra::Runtime, from, entry, folder});
        }
        if (list.size() == before)
            missing.append(
                QStringLiteral(
                    "ランタイム（%1）が見つからないため、ディスクに入れられませんでした。")
                    .arg(QDir::toNativeSeparators(runtime + Disc::runtimeEntries().constFirst())));
    }
    return list;
}

DiscBuild::DiscBuild(DiscBuildInput input) : m_in(std::move(input)) {
    m_in.projectPath = FileUtil::withSlash(m_in.projectPath);
    m_in.appDir = FileUtil::withSlash(m_in.appDir);
    m_in.tempDir = FileUtil::withSlash(m_in.tempDir);
}

QString DiscBuild::playerFolder(const QString& appDir) {
    return FileUtil::withSlash(
        FileUtil::findNoCase(FileUtil::withSlash(appDir), Disc::playerFolder()));
}

QString DiscBuild::runtimeFolder(const QString& appDir) {
    const QString menu = playerFolder(appDir);
    const auto holdsRuntime = [](const QString& folder) {
        if (!isFolder(folder))
            return false;
        const QStringList entries = Disc::runtimeEntries();
        return std::any_of(entries.cbegin(), entries.cend(),
                           [&](const QString& entry) { return QFileInfo::exists(folder + entry); });
    };
    if (holdsRuntime(menu))
        return menu;
    const QString installed = FileUtil::withSlash(
        FileUtil::findNoCase(FileUtil::withSlash(appDir), Disc::runtimeFolder()));
    return holdsRuntime(installed) ? installed : menu;
}

std::optional<QString> DiscBuild::insideDisc(const QString& discPath) {
    QString path = MenuData::dropLeadingBackslash(discPath);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.startsWith(QLatin1Char('/')))
        return std::nullopt; // absolute, or a server ("\\server\share")
    const QStringList parts = path.split(QLatin1Char('/'));
    QStringList kept;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i].isEmpty()) {
            if (i == parts.size() - 1)
                kept.append(QString()); // "folder\": every part is a folder
            continue;
        }
        // "..", ".", "C:", names with characters the disc's file systems refuse.
        if (!FileUtil::isSafeName(parts[i]))
            return std::nullopt;
        kept.append(parts[i]);
    }
    return kept.join(QLatin1Char('/'));
}

std::optional<QString> DiscBuild::missingSource(qsizetype number, const DiscMovie& movie) {
    if (!movie.source.isEmpty() && QFileInfo(movie.source).isFile())
        return std::nullopt;
    return QStringLiteral("%1番の動画「%2」が見つからないため、入れませんでした。")
        .arg(number)
        .arg(QDir::toNativeSeparators(movie.source));
}

qint64 DiscBuild::playerBytes(const QString& appDir, bool runtime, bool windowsPlayer) {
    const QString menu = playerFolder(appDir);
    qint64 bytes = treeBytes(menu + Disc::playerProgram()) + treeBytes(menu + Disc::playerModule());
    if (windowsPlayer)
        bytes += treeBytes(menu + Disc::autorunProgram());
    if (runtime) {
        const QString from = runtimeFolder(appDir);
        for (const QString& entry : Disc::runtimeEntries())
            bytes += treeBytes(from + entry);
    }
    return bytes;
}

// ---- Names -------------------------------------------------------------------------------

void DiscBuild::settleNames(const Ask& ask) {
    const QString before = QStringLiteral("前： ");
    const QString after = QStringLiteral("後： ");
    QString unchanged;
    bool leftUnchanged = false;
    for (const DiscMovie& movie : m_in.movies) {
        const QString newName = FileUtil::GetFileName(movie.discPath);
        const QString oldName = FileUtil::GetFileName(movie.source);
        if (newName == oldName)
            continue;
        const MessageRequest question{
            QStringLiteral("ファイル名が変更されています。元のファイルをリネームしますか？") +
                kCrLf + before + oldName + kCrLf + after + newName,
            QStringLiteral("ファイル名が変更"), MsgIcon::Question, MsgButtons::YesNo};
        if (ask(question) != MsgAnswer::Yes) {
            leftUnchanged = true;
            unchanged += before + oldName + kCrLf + after + newName + kCrLf;
            continue;
        }
        if (!FileUtil::FileExists(movie.source)) {
            fail(QStringLiteral("「%1」が見つからないため、名前を変更できませんでした。")
                     .arg(movie.source));
            continue;
        }
        // The new name stays in the source's own folder and never replaces another file.
        if (!FileUtil::isSafeName(newName)) {
            fail(QStringLiteral(
                     "「%1」はファイル名に使えないため、「%2」の名前を変更しませんでした。")
                     .arg(newName, oldName));
            continue;
        }
        const QString target = FileUtil::GetFileDir(movie.source) + newName;
        if (FileUtil::PathExists(target)) {
            fail(QStringLiteral("「%1」は既にあるため、「%2」の名前を変更しませんでした。")
                     .arg(target, oldName));
            continue;
        }
        if (!QFile::rename(movie.source, target)) { // refuses to replace an existing file
            fail(QStringLiteral("「%1」の名前を「%2」に変更できませんでした。")
                     .arg(movie.source, newName));
            continue;
        }
        m_report.done.append(
            QStringLiteral("名前を変更しました： %1 → %2").arg(movie.source, newName));
    }
    if (!leftUnchanged)
        return;
    const MessageRequest listQuestion{
        QStringLiteral("変更しなかったファイル名のリストを作成します。"), QStringLiteral("確認"),
        MsgIcon::Question, MsgButtons::YesNo};
    if (ask(listQuestion) != MsgAnswer::Yes)
        return;
    const QString file = FileUtil::findNoCase(m_in.projectPath, Disc::changedNamesFile());
    const AtomicFile::Result written =
        AtomicFile::write(file, TextCodec::toCp932(unchanged + kCrLf));
    if (written)
        m_report.done.append(QStringLiteral("%1 を作成しました。").arg(Disc::changedNamesFile()));
    else
        fail(QStringLiteral("%1 を作成できませんでした（%2）。")
                 .arg(Disc::changedNamesFile(), written.error));
}

// ---- Files --------------------------------------------------------------------------------

void DiscBuild::writeAutorun(AtomicFile::Batch& batch) {
    // What the file on the disk holds is known from the write itself: a file left from an
    // earlier build would read back the same even where nothing could be written.
    const AtomicFile::Result autorun =
        writeAutorunFile(DiscFolder(m_in.projectPath, QString()), m_in.settings);
    if (autorun)
        m_report.done.append(QStringLiteral("%1 を書き込みました。").arg(Disc::autorunFile()));
    else
        fail(QStringLiteral("%1 を書き込めませんでした（%2）。")
                 .arg(Disc::autorunFile(), autorun.error));

    const QString script = FileUtil::findNoCase(m_in.projectPath, Disc::autorunScript());
    const AtomicFile::Result written = batch.write(script, autorunScriptText(), 0755);
    if (written)
        m_report.done.append(QStringLiteral("%1 を書き込みました。").arg(Disc::autorunScript()));
    else
        fail(QStringLiteral("%1 を書き込めませんでした（%2）。")
                 .arg(Disc::autorunScript(), written.error));
}

void DiscBuild::writePage(AtomicFile::Batch& batch) {
    const QString page = onDisc(Disc::pageFile());
    if (page.isEmpty())
        return;
    const AtomicFile::Result written = batch.write(
        page, DiscPage::html(m_in.projectPath, DiscPage::projectSpelling(m_in.projectPath)));
    if (written)
        m_report.done.append(QStringLiteral("%1 を書き込みました。").arg(Disc::pageFile()));
    else
        fail(QStringLiteral("%1 を書き込めませんでした（%2）。")
                 .arg(Disc::pageFile(), written.error));
}

void DiscBuild::makeVideoFolders() {
    int created = 0;
    for (qsizetype i = 0; i < m_in.movies.size(); ++i) {
        const QString& discPath = m_in.movies[i].discPath;
        const std::optional<QString> inside = insideDisc(discPath);
        if (!inside) {
            fail(kOutside.arg(i + 1).arg(discPath));
            continue;
        }
        // The folder is made all the same: the place for the video when it is found.
        if (const std::optional<QString> missing = missingSource(i + 1, m_in.movies[i]))
            fail(*missing);
        QStringList levels = inside->split(QLatin1Char('/'));
        levels.removeLast(); // the file name
        // Outer level first; a level that exists in any case of its name is used as it is.
        QString folder = m_in.projectPath;
        for (const QString& level : levels) {
            const QString found = FileUtil::findNoCase(folder, level);
            if (found.isEmpty() || !FileUtil::isInside(m_in.projectPath, found)) {
                fail(kOutside.arg(i + 1).arg(discPath));
                break;
            }
            if (!FileUtil::PathExists(found)) {
                if (!QDir().mkdir(found)) {
                    fail(QStringLiteral("フォルダ「%1」を作れませんでした。")
                             .arg(QDir(m_in.projectPath).relativeFilePath(found)));
                    break;
                }
                ++created;
            }
            folder = FileUtil::withSlash(found);
        }
    }
    if (created > 0)
        m_report.done.append(QStringLiteral("動画のフォルダを %1 個作りました。").arg(created));
}

void DiscBuild::planTree(const QString& source, const QString& target, QList<Copy>& plan,
                         QStringList& folders) {
    folders.append(target);
    const QDir root(source);
    QDirIterator it(source,
                    QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString to = target + QLatin1Char('/') + root.relativeFilePath(info.filePath());
        if (info.isDir())
            folders.append(to);
        else if (info.isFile())
            plan.append({info.filePath(), to, info.size()});
    }
}

void DiscBuild::runCopies(QList<Copy>& plan, const QStringList& folders, const Progress& progress,
                          const std::atomic<bool>* cancel, AtomicFile::Batch& batch) {
    for (const QString& folder : folders) {
        if (!FileUtil::isInside(m_in.projectPath, folder) || !QDir().mkpath(folder))
            fail(QStringLiteral("フォルダ「%1」を作れませんでした。")
                     .arg(QDir(m_in.projectPath).relativeFilePath(folder)));
    }
    qint64 total = 0;
    for (const Copy& c : plan)
        total += c.bytes;
    qint64 done = 0;
    if (progress)
        progress(0, total);
    for (const Copy& c : plan) {
        if (cancel && cancel->load()) {
            m_report.cancelled = true;
            return;
        }
        // A target that is a link leading out of the disc (or none) is never written.
        const AtomicFile::Result copied =
            !c.target.isEmpty() && FileUtil::isInside(m_in.projectPath, c.target)
                ? batch.copy(c.source, c.target)
                : AtomicFile::Result{false, QStringLiteral("ディスクの外")};
        if (AtomicFile::outOfSpace(copied)) {
            fail(QStringLiteral("ディスクに書き込めないため、プレーヤーとスキンのファイルを"
                                "コピーしませんでした（%1）。前のファイルはそのままです。")
                     .arg(copied.error));
            return;
        }
        if (!copied)
            fail(QStringLiteral("「%1」をコピーできませんでした（%2）。")
                     .arg(c.target.isEmpty() ? QFileInfo(c.source).fileName()
                                             : QDir(m_in.projectPath).relativeFilePath(c.target),
                          copied.error));
        done += c.bytes;
        if (progress)
            progress(done, total);
    }
    if (const AtomicFile::Result flushed = batch.commit(); !flushed)
        fail(QStringLiteral("コピーしたファイルをディスクに書き込めませんでした（%1）。")
                 .arg(flushed.error));
}

QString DiscBuild::onDisc(const QString& relative) {
    const QString path = FileUtil::findNoCase(m_in.projectPath, relative);
    if (!path.isEmpty() && FileUtil::isInside(m_in.projectPath, path))
        return path;
    fail(QStringLiteral("「%1」はディスクの外を指すため、書き込みませんでした。")
             .arg(FileUtil::toDataPath(relative)));
    return {};
}

void DiscBuild::layOut(const Progress& progress, const std::atomic<bool>* cancel) {
    // The copies and the generated files become the disc's files together, after one flush:
    // stopped before, the disc keeps every earlier file, never a new player beside an old
    // runtime.
    AtomicFile::Batch batch;
    writeAutorun(batch);
    writePage(batch);
    makeVideoFolders();

    QList<Copy> plan;
    QStringList folders;
    QStringList missing;
    const QList<DiscExtra> extras = DiscBuild::extras(m_in, missing);
    qsizetype runtimeFiles = 0;
    for (const DiscExtra& extra : extras) {
        const QString target = onDisc(extra.target);
        if (target.isEmpty())
            continue;
        const qsizetype before = plan.size();
        if (extra.folder)
            planTree(extra.source, target, plan, folders);
        else
            plan.append({extra.source, target, QFileInfo(extra.source).size()});
        switch (extra.kind) {
        case DiscExtra::Skin:
            m_report.done.append(
                QStringLiteral("スキンをコピーします（%1 ファイル）。").arg(plan.size() - before));
            break;
        case DiscExtra::Player:
            m_report.done.append(
                QStringLiteral("プレーヤー %1 をコピーします。").arg(extra.target));
            break;
        case DiscExtra::Module:
            break;
        case DiscExtra::Runtime:
            runtimeFiles += plan.size() - before;
            for (qsizetype i = before; i < plan.size(); ++i)
                m_report.runtimeBytes += plan[i].bytes;
            break;
        }
    }
    if (runtimeFiles > 0)
        m_report.done.append(QStringLiteral("ランタイムをコピーします（%1 ファイル、%2 MiB）。")
                                 .arg(runtimeFiles)
                                 .arg(mebibytes(m_report.runtimeBytes)));
    noteEarlierRuntime();
    for (const QString& line : missing)
        fail(line);

    runCopies(plan, folders, progress, cancel, batch);
}

void DiscBuild::noteEarlierRuntime() {
    if (m_in.runtime)
        return;
    // An earlier build's runtime is kept (the folder may be burnt with it); the user is told.
    qint64 bytes = 0;
    for (const QString& entry : Disc::runtimeEntries()) {
        const QString path = FileUtil::findNoCase(m_in.projectPath, entry);
        if (!path.isEmpty() && FileUtil::isInside(m_in.projectPath, path))
            bytes += treeBytes(path);
    }
    if (bytes > 0)
        m_report.notes.append(
            QStringLiteral("前にコピーしたランタイム（%1 MiB）は、このフォルダに残っています。")
                .arg(mebibytes(bytes)));
}

void DiscBuild::noteFailure(const QString& what) {
    fail(what);
}

MessageRequest DiscBuild::finalMessage() const {
    if (m_report.cancelled)
        return {QStringLiteral("ディスクのフォルダの作成を中止しました。"), QStringLiteral("中止"),
                MsgIcon::Exclamation, MsgButtons::Ok};
    const QString folder = QDir::toNativeSeparators(QDir::cleanPath(m_in.projectPath));
    QString notes;
    for (const QString& note : m_report.notes)
        notes += kCrLf + kCrLf + note;
    if (!m_report.failures.isEmpty())
        return {QStringLiteral("ディスクのフォルダ「%1」を作成しましたが、次のことができません"
                               "でした。")
                        .arg(folder) +
                    kCrLf + kCrLf + m_report.failures.join(kCrLf) + notes,
                QStringLiteral("注意"), MsgIcon::Exclamation, MsgButtons::Ok};
    return {QStringLiteral("このフォルダの中身を動画ファイルと一緒にCDに焼いてください") + kCrLf +
                folder + notes,
            QStringLiteral("完了"), MsgIcon::Exclamation, MsgButtons::Ok};
}
