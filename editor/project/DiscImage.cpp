#include "DiscImage.h"

#include "AtomicFile.h"
#include "DiscPage.h"
#include "FileUtil.h"
#include "ImageSource.h"
#include "IsoImage.h"
#include "MenuData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace DiscImage {

bool holdsName(const QString& name) {
    if (name.size() > JolietNameLimit)
        return false;
    return std::none_of(name.cbegin(), name.cend(), [](QChar c) {
        return c.unicode() < 0x20 || QStringView(u"*/:;?\\").contains(c);
    });
}

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A file of this computer as the layout sees it.
Node fileNode(const QFileInfo& info) {
    Node node;
    node.kind = Node::File;
    node.source = info.absoluteFilePath();
    node.size = info.size();
    node.modified = info.lastModified().toMSecsSinceEpoch();
    node.program = info.permissions() & QFile::ExeOwner;
    return node;
}

const QString kNotHeld =
    QStringLiteral("「%1」は、ディスクイメージにこの名前のままでは入らないため、入れませんでした"
                   "（Windows が読む名前は %2 文字まで、%3 は使えません）。");

// Why an entry was left out of the image for its name.
QString notHeld(const QString& path) {
    return kNotHeld.arg(path, QString::number(JolietNameLimit), QStringLiteral("* / : ; ? \\"));
}

// The regular files and folders below `path` as entries of `folder`; links and special files
// are left out, as the folder build leaves them out, and so are names the image cannot hold,
// which are listed in `problems` by their path below the disc root, `at` ("/" separated).
void addLocalTree(Node& folder, const QString& path, const QString& at, QStringList& problems,
                  const QStringList& leaveOut = {}) {
    const QFileInfoList entries = QDir(path).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : entries) {
        if (info.isSymLink() ||
            std::any_of(leaveOut.cbegin(), leaveOut.cend(),
                        [&](const QString& name) { return sameName(name, info.fileName()); }))
            continue;
        const QString below =
            at.isEmpty() ? info.fileName() : at + QLatin1Char('/') + info.fileName();
        if ((info.isDir() || info.isFile()) && !holdsName(info.fileName())) {
            problems.append(notHeld(FileUtil::toDataPath(below)));
            continue;
        }
        Node node;
        node.name = info.fileName();
        if (info.isDir()) {
            node.kind = Node::Folder;
            addLocalTree(node, info.filePath(), below, problems);
        } else if (info.isFile()) {
            node = fileNode(info);
            node.name = info.fileName();
        } else {
            continue;
        }
        folder.children.push_back(std::move(node));
    }
}

// Puts `leaf` at `relative` ("/" separated, no empty parts), making the folders on the way; a
// folder or file already there in any case of its name keeps its spelling. Without `overBuild`
// nothing the build put there is replaced, and a movie never replaces a folder. Returns false
// when the entry could not go there.
bool put(Node& root, const QString& relative, Node leaf, bool overBuild) {
    QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    const QString name = parts.takeLast();
    Node* folder = &root;
    for (const QString& part : parts) {
        Node* next = folder->child(part);
        if (!next) {
            Node made;
            made.name = part;
            made.fromBuild = leaf.fromBuild;
            folder->children.push_back(std::move(made));
            next = &folder->children.back();
        } else if (next->kind != Node::Folder || (!overBuild && next->fromBuild)) {
            return false;
        }
        folder = next;
    }
    leaf.name = name;
    Node* there = folder->child(name);
    if (!there) {
        folder->children.push_back(std::move(leaf));
        return true;
    }
    if (!overBuild && (there->fromBuild || there->kind == Node::Folder))
        return false;
    if (there->kind == Node::Folder && leaf.kind != Node::Folder)
        return false;
    *there = std::move(leaf);
    return true;
}

void markBuild(Node& node) {
    node.fromBuild = true;
    for (Node& child : node.children)
        markBuild(child);
}

// The files below `folder` stay as they are; a movie may still go into its folders.
void keepFiles(Node& folder) {
    for (Node& child : folder.children) {
        if (child.kind == Node::Folder)
            keepFiles(child);
        else
            child.fromBuild = true;
    }
}

// autorun.inf as the build leaves it: the project's own file with the build's keys written.
QByteArray autorunBytes(const DiscBuildInput& in, QStringList& problems) {
    QTemporaryDir work;
    if (!work.isValid()) {
        problems.append(QStringLiteral("%1 を用意できませんでした（%2）。")
                            .arg(Disc::autorunFile(), work.errorString()));
        return {};
    }
    const QString root = FileUtil::withSlash(work.path());
    const QString existing = FileUtil::findNoCase(in.projectPath, Disc::autorunFile());
    const QString copy = root + Disc::autorunFile();
    if (FileUtil::FileExists(existing) && FileUtil::isInside(in.projectPath, existing))
        QFile::copy(existing, copy);
    DiscBuild::writeAutorunFile(DiscFolder(root, QString()), in.settings);
    QFile file(copy);
    if (!file.open(QIODevice::ReadOnly)) {
        problems.append(QStringLiteral("%1 を用意できませんでした。").arg(Disc::autorunFile()));
        return {};
    }
    return file.readAll();
}

Node bytesNode(QByteArray bytes, bool program = false) {
    Node node;
    node.kind = Node::Bytes;
    node.bytes = std::move(bytes);
    node.program = program;
    node.fromBuild = true;
    return node;
}

// Sector 16 holds the primary volume descriptor; its volume identifier is bytes 40 to 71.
constexpr qint64 PrimaryDescriptorAt = 16 * SectorBytes;
constexpr int VolumeIdAt = 40;
constexpr int VolumeIdBytes = 32;

} // namespace

Node* Node::child(const QString& spelling) {
    for (Node& c : children) {
        if (sameName(c.name, spelling))
            return &c;
    }
    return nullptr;
}

const Node* Node::child(const QString& spelling) const {
    return const_cast<Node*>(this)->child(spelling);
}

QString Plan::spelled(const QString& relative) const {
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const Node* node = &root;
    QStringList names;
    for (const QString& part : parts) {
        node = node->kind == Node::Folder ? node->child(part) : nullptr;
        if (!node)
            return {};
        names.append(node->name);
    }
    return names.join(QLatin1Char('/'));
}

QByteArray isoVolumeId(const QString& title) {
    QByteArray id;
    for (const QChar c : title) {
        if (id.size() == VolumeIdBytes)
            break;
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_')
            id.append(char(u));
        else if (u >= 'a' && u <= 'z')
            id.append(char(u - 'a' + 'A'));
        else if (!id.isEmpty() && !id.endsWith('_'))
            id.append('_');
    }
    while (id.endsWith('_'))
        id.chop(1);
    return id.isEmpty() ? QByteArrayLiteral("DISC") : id;
}

DiscBuildInput savedInput(const QString& projectPath) {
    DiscBuildInput in;
    in.projectPath = FileUtil::withSlash(projectPath);
    const LoadedProject loaded = MenuData::load(in.projectPath);
    in.settings = loaded.settings;
    for (int i = 1; i <= loaded.movieCount && i < loaded.records.size(); ++i)
        in.movies.append({loaded.records[i].discPath, loaded.records[i].source});
    return in;
}

Plan plan(const DiscBuildInput& given) {
    DiscBuildInput in = given;
    in.projectPath = FileUtil::withSlash(in.projectPath);
    in.appDir = FileUtil::withSlash(in.appDir);
    in.tempDir = FileUtil::withSlash(in.tempDir);

    Plan p;
    // Joliet holds 16 characters of the title; an empty title names the disc after the project.
    QString title = in.settings.menuTitle.trimmed();
    if (title.isEmpty())
        title = QDir(in.projectPath).dirName();
    p.volumeId = title.left(16);

    // The project folder as it stands; the editor's own record of exact source paths stays
    // on this computer.
    // A runtime an earlier folder build copied stays in the project folder; the image takes
    // one only when it is asked for, and then the program's own.
    p.root.kind = Node::Folder;
    addLocalTree(p.root, in.projectPath, QString(), p.problems,
                 QStringList{Disc::exactSourcesFile()} + Disc::runtimeEntries());
    // The menu's own files (the movie table, the settings, the parts and pictures, the icon)
    // are never replaced by a movie.
    if (Node* data = p.root.child(Disc::dataFolder()); data && data->kind == Node::Folder)
        keepFiles(*data);
    if (Node* icon = in.settings.icon.isEmpty() ? nullptr : p.root.child(in.settings.icon))
        icon->fromBuild = icon->kind == Node::File;
    // Links are left out, as the folder build leaves them out; without its data folder the disc
    // has no menu, which must not pass unsaid.
    const QFileInfoList top = QDir(in.projectPath).entryInfoList(QDir::AllEntries | QDir::System);
    if (std::any_of(top.cbegin(), top.cend(), [](const QFileInfo& entry) {
            return entry.isSymLink() && sameName(entry.fileName(), Disc::dataFolder());
        }))
        p.problems.append(
            QStringLiteral("「%1」フォルダはリンクのため、イメージに入れませんでした。"
                           "このディスクではメニューが表示されません。")
                .arg(Disc::dataFolder()));

    // What the build adds from the program and work folders.
    QStringList missing;
    for (const DiscExtra& extra : DiscBuild::extras(in, missing)) {
        Node node;
        if (extra.folder) {
            node.kind = Node::Folder;
            addLocalTree(node, extra.source, extra.target, p.problems);
        } else {
            node = fileNode(QFileInfo(extra.source));
        }
        markBuild(node);
        put(p.root, extra.target, std::move(node), true);
    }
    p.problems += missing;

    put(p.root, Disc::autorunFile(), bytesNode(autorunBytes(in, p.problems)), true);
    put(p.root, Disc::autorunScript(), bytesNode(DiscBuild::autorunScriptText(), true), true);

    // Every movie's source at its disc path.
    // Disc paths taken (in any case) and the file put there, for a second movie at the same place.
    QHash<QString, QString> placed;
    for (qsizetype i = 0; i < in.movies.size(); ++i) {
        const DiscMovie& movie = in.movies[i];
        const std::optional<QString> inside = DiscBuild::insideDisc(movie.discPath);
        const QString number = QString::number(i + 1);
        const QStringList names = inside ? inside->split(QLatin1Char('/')) : QStringList();
        // A name of more than 255 bytes no file system of a reader holds.
        const bool tooLong = std::any_of(names.cbegin(), names.cend(),
                                         [](const QString& n) { return n.toUtf8().size() > 255; });
        if (!inside || inside->isEmpty() || inside->endsWith(QLatin1Char('/')) || tooLong) {
            p.skipped.append(QStringLiteral("%1番のディスク上のパス「%2」は、ディスクの外を指すか、"
                                            "ディスクに使えない名前を含むため、入れませんでした。")
                                 .arg(number, movie.discPath));
            continue;
        }
        const auto unheld = std::find_if_not(names.cbegin(), names.cend(), holdsName);
        if (unheld != names.cend()) {
            p.skipped.append(
                QStringLiteral("%1番：%2").arg(number, notHeld(FileUtil::toDataPath(*inside))));
            continue;
        }
        if (const std::optional<QString> missing = DiscBuild::missingSource(i + 1, movie)) {
            p.skipped.append(*missing);
            continue;
        }
        const QFileInfo source(movie.source);
        const QString key = inside->toCaseFolded();
        if (const auto taken = placed.constFind(key); taken != placed.cend()) {
            // The same file twice in the list is fine; another file at the same path is not.
            if (*taken != source.canonicalFilePath())
                p.skipped.append(QStringLiteral("%1番のディスク上のパス「%2」には、先の動画が入る"
                                                "ため、入れませんでした。")
                                     .arg(number, movie.discPath));
            continue;
        }
        // A link is followed: the disc holds the file it leads to.
        Node node = fileNode(QFileInfo(source.canonicalFilePath()));
        if (!put(p.root, *inside, std::move(node), false)) {
            p.skipped.append(QStringLiteral("%1番のディスク上のパス「%2」には、ディスクのフォルダ"
                                            "か、メニューやプレーヤーのファイルがあるため、入れ"
                                            "ませんでした。")
                                 .arg(number, movie.discPath));
            continue;
        }
        placed.insert(key, source.canonicalFilePath());
    }

    // The page last: it links what the disc holds.
    put(p.root, Disc::pageFile(),
        bytesNode(DiscPage::html(in.projectPath,
                                 [&p](const QString& relative) { return p.spelled(relative); })),
        true);
    return p;
}

qint64 predictSectors(const Plan& plan, QString* error) {
    QString why;
    ImageSource::Watch watch;
    const std::unique_ptr<IsoImageSource> source =
        IsoImageSource::make(plan.root, plan.volumeId, true, &watch, why);
    if (!source) {
        if (error)
            *error = why;
        return -1;
    }
    const qint64 bytes = source->size();
    source->cancel();
    return bytes / SectorBytes;
}

Report write(const Plan& plan, const QString& target, const Progress& progress,
             const std::atomic<bool>* cancel) {
    Report report;
    report.failures = plan.skipped + plan.problems;
    QString why;
    ImageSource::Watch watch; // outlives the source, whose streams report to it
    const std::unique_ptr<IsoImageSource> source =
        IsoImageSource::make(plan.root, plan.volumeId, false, &watch, why);
    if (!source) {
        report.failures.append(QStringLiteral("イメージを作れませんでした（%1）。").arg(why));
        return report;
    }
    const qint64 total = source->size();
    const QByteArray volumeId = isoVolumeId(plan.volumeId);
    qint64 done = 0;
    bool readFailed = false;
    if (progress)
        progress(0, total);
    const AtomicFile::Result written =
        AtomicFile::writeStream(target, [&](char* buffer, qint64 size) -> qint64 {
            if (cancel && cancel->load()) {
                report.cancelled = true;
                return -1;
            }
            // A source file that went, changed or could not be read: no image.
            if (watch.failed())
                return -1;
            if (done >= total) {
                // The writer closes the last file after its last bytes; then it is told.
                if (!watch.settle(10000))
                    watch.fail(QStringLiteral("イメージの書き込みが終わりませんでした。"));
                return watch.failed() ? -1 : 0;
            }
            const int want = int(std::min<qint64>(size, total - done));
            const int got = source->read(buffer, want);
            if (got <= 0) {
                readFailed = true;
                return -1;
            }
            // The primary descriptor's volume identifier as ISO 9660 allows it; the Joliet
            // descriptor keeps the title itself.
            if (done <= PrimaryDescriptorAt + VolumeIdAt &&
                done + got >= PrimaryDescriptorAt + VolumeIdAt + VolumeIdBytes) {
                char* id = buffer + (PrimaryDescriptorAt + VolumeIdAt - done);
                std::memset(id, ' ', VolumeIdBytes);
                std::memcpy(id, volumeId.constData(), size_t(volumeId.size()));
            }
            done += got;
            if (progress)
                progress(done, total);
            return got;
        });
    if (report.cancelled) {
        source->cancel();
        return report;
    }
    if (watch.failed()) {
        source->cancel();
        report.failures += watch.failures();
        return report;
    }
    if (readFailed) {
        source->cancel();
        report.failures.append(QStringLiteral("イメージの作成中に読めないファイルがありました。"));
        return report;
    }
    if (!written) {
        source->cancel();
        report.failures.append(QStringLiteral("「%1」を書き込めませんでした（%2）。")
                                   .arg(QDir::toNativeSeparators(target), written.error));
        return report;
    }
    report.sectors = total / SectorBytes;
    report.done.append(QStringLiteral("ディスクイメージ「%1」を作成しました（%2 セクタ）。")
                           .arg(QDir::toNativeSeparators(target))
                           .arg(report.sectors));
    return report;
}

MessageRequest finalMessage(const Report& report, const QString& target) {
    if (report.cancelled)
        return {QStringLiteral("ディスクイメージの作成を中止しました。"), QStringLiteral("中止"),
                MsgIcon::Exclamation, MsgButtons::Ok};
    if (report.sectors == 0)
        return {QStringLiteral("ディスクイメージを作成できませんでした。") + kCrLf + kCrLf +
                    report.failures.join(kCrLf),
                QStringLiteral("注意"), MsgIcon::Exclamation, MsgButtons::Ok};
    if (!report.failures.isEmpty())
        return {QStringLiteral("ディスクイメージを作成しましたが、次のことができませんでした。") +
                    kCrLf + kCrLf + report.failures.join(kCrLf),
                QStringLiteral("注意"), MsgIcon::Exclamation, MsgButtons::Ok};
    return {QStringLiteral("ディスクイメージを作成しました。") + kCrLf +
                QDir::toNativeSeparators(target),
            QStringLiteral("完了"), MsgIcon::Information, MsgButtons::Ok};
}

std::optional<QString> targetProblem(const QString& projectPath, const QString& target) {
    // Inside the project the image would go onto the next image of it.
    if (!FileUtil::isInside(FileUtil::withSlash(projectPath), target))
        return std::nullopt;
    return QStringLiteral("ディスクイメージはプロジェクトのフォルダの外に保存してください。");
}

} // namespace DiscImage
