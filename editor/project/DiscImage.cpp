#include "DiscImage.h"

#include "AtomicFile.h"
#include "DiscPage.h"
#include "FileUtil.h"
#include "ImageSource.h"
#include "MenuData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHash>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdint>
// libburn declares the burn source libisofs hands out (in its namespace, for C++).
#include <libburn/libburn.h>
#include <libisofs/libisofs.h>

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

// libisofs is set up once for the process; names are handed to it in UTF-8.
bool initIsofs() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = iso_init() >= 0;
        if (ok)
            iso_set_local_charset(const_cast<char*>("UTF-8"), 0);
    });
    return ok;
}

QString isofsError(int code) {
    const char* text = iso_error_to_msg(code);
    return QString::fromUtf8(text ? text : "");
}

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

// ---- libisofs --------------------------------------------------------------------------

struct ImageDeleter {
    void operator()(IsoImage* image) const { iso_image_unref(image); }
};
struct OptsDeleter {
    void operator()(IsoWriteOpts* opts) const { iso_write_opts_free(opts); }
};
// libisofs hands out the burn source libburn defines.
using BurnSource = burn::burn_source;
struct SourceDeleter {
    void operator()(BurnSource* source) const {
        source->free_data(source);
        std::free(source);
    }
};
using ImagePtr = std::unique_ptr<IsoImage, ImageDeleter>;
using SourcePtr = std::unique_ptr<BurnSource, SourceDeleter>;

int addNode(IsoImage* image, IsoDir* parent, const Node& node, ImageSource::Watch* watch,
            QString& error) {
    const QByteArray name = node.name.toUtf8();
    int r = 0;
    IsoNode* added = nullptr;
    switch (node.kind) {
    case Node::Folder: {
        IsoDir* dir = nullptr;
        r = iso_tree_add_new_dir(parent, name.constData(), &dir);
        if (r < 0)
            break;
        iso_node_set_permissions(reinterpret_cast<IsoNode*>(dir), 0555);
        for (const Node& child : node.children) {
            r = addNode(image, dir, child, watch, error);
            if (r < 0)
                return r;
        }
        return 1;
    }
    case Node::File: {
        // Read through a stream of our own, which fails the image when the file is not what
        // the layout saw.
        IsoStream* stream = nullptr;
        r = ImageSource::newStream(node.source, node.size, node.modified, watch, &stream);
        if (r < 0)
            break;
        IsoFile* file = nullptr;
        r = iso_tree_add_new_file(parent, name.constData(), stream, &file); // takes the stream
        if (r < 0)
            iso_stream_unref(stream);
        added = reinterpret_cast<IsoNode*>(file);
        break;
    }
    case Node::Bytes: {
        // The stream owns the copy and frees it with free().
        auto* copy = static_cast<unsigned char*>(std::malloc(size_t(node.bytes.size()) + 1));
        if (!copy)
            return ISO_OUT_OF_MEM;
        std::memcpy(copy, node.bytes.constData(), size_t(node.bytes.size()));
        IsoStream* stream = nullptr;
        r = iso_memory_stream_new(copy, size_t(node.bytes.size()), &stream);
        if (r < 0) {
            std::free(copy);
            break;
        }
        IsoFile* file = nullptr;
        r = iso_tree_add_new_file(parent, name.constData(), stream, &file); // takes the stream
        if (r < 0)
            iso_stream_unref(stream);
        added = reinterpret_cast<IsoNode*>(file);
        break;
    }
    }
    if (r < 0) {
        error = QStringLiteral("「%1」をイメージに入れられませんでした（%2）。")
                    .arg(node.name, isofsError(r));
        return r;
    }
    if (added) {
        iso_node_set_permissions(added, node.program ? 0555 : 0444);
        const time_t when =
            node.kind == Node::File ? time_t(node.modified / 1000) : std::time(nullptr);
        iso_node_set_mtime(added, when);
        iso_node_set_atime(added, when);
        iso_node_set_ctime(added, when);
    }
    return 1;
}

// The image and its burn source: the same for the size and for the write.
SourcePtr makeSource(const Plan& plan, bool sizeOnly, ImageSource::Watch* watch, QString& error) {
    if (!initIsofs()) {
        error = QStringLiteral("ISO 9660 のライブラリを初期化できませんでした。");
        return nullptr;
    }
    IsoImage* raw = nullptr;
    const QByteArray joliet = plan.volumeId.toUtf8();
    int r = iso_image_new(joliet.constData(), &raw);
    if (r < 0) {
        error = isofsError(r);
        return nullptr;
    }
    ImagePtr image(raw);
    iso_image_set_ignore_aclea(image.get(), 3); // no ACLs or extended attributes
    iso_image_set_application_id(image.get(), "BEXEL");
    for (const Node& child : plan.root.children) {
        r = addNode(image.get(), iso_image_get_root(image.get()), child, watch, error);
        if (r < 0)
            return nullptr;
    }
    IsoWriteOpts* rawOpts = nullptr;
    r = iso_write_opts_new(&rawOpts, 0);
    if (r < 0) {
        error = isofsError(r);
        return nullptr;
    }
    std::unique_ptr<IsoWriteOpts, OptsDeleter> opts(rawOpts);
    iso_write_opts_set_iso_level(opts.get(), 3); // files of 4 GiB and more
    iso_write_opts_set_rockridge(opts.get(), 1);
    iso_write_opts_set_joliet(opts.get(), 1);
    iso_write_opts_set_joliet_long_names(opts.get(), 1);
    iso_write_opts_set_joliet_longer_paths(opts.get(), 1);
    iso_write_opts_set_always_gmt(opts.get(), 1);
    // Owned by nobody in particular: user and group 0, the permissions set above.
    iso_write_opts_set_replace_mode(opts.get(), 0, 0, 1, 1);
    iso_write_opts_set_will_cancel(opts.get(), sizeOnly ? 1 : 0);
    iso_write_opts_set_fifo_size(opts.get(), 4096); // 8 MiB between the writer and the file
    struct burn_source* source = nullptr;
    r = iso_image_create_burn_source(image.get(), opts.get(), &source);
    if (r < 0) {
        error = isofsError(r);
        return nullptr;
    }
    return SourcePtr(reinterpret_cast<BurnSource*>(source));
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
    SourcePtr source = makeSource(plan, true, &watch, why);
    if (!source) {
        if (error)
            *error = why;
        return -1;
    }
    const off_t bytes = source->get_size(source.get());
    source->cancel(source.get());
    return qint64(bytes) / SectorBytes;
}

Report write(const Plan& plan, const QString& target, const Progress& progress,
             const std::atomic<bool>* cancel) {
    Report report;
    report.failures = plan.skipped + plan.problems;
    QString why;
    ImageSource::Watch watch; // outlives the source, whose streams report to it
    SourcePtr source = makeSource(plan, false, &watch, why);
    if (!source) {
        report.failures.append(QStringLiteral("イメージを作れませんでした（%1）。").arg(why));
        return report;
    }
    const qint64 total = qint64(source->get_size(source.get()));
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
            const int got =
                source->read_xt(source.get(), reinterpret_cast<unsigned char*>(buffer), want);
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
        source->cancel(source.get());
        return report;
    }
    if (watch.failed()) {
        source->cancel(source.get());
        report.failures += watch.failures();
        return report;
    }
    if (readFailed) {
        source->cancel(source.get());
        report.failures.append(QStringLiteral("イメージの作成中に読めないファイルがありました。"));
        return report;
    }
    if (!written) {
        source->cancel(source.get());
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

QString commandUsage() {
    return QStringLiteral(
        "使い方：bexel --build-image プロジェクトのフォルダ イメージ.iso [--runtime]");
}

std::optional<QString> targetProblem(const QString& projectPath, const QString& target) {
    // Inside the project the image would go onto the next image of it.
    if (!FileUtil::isInside(FileUtil::withSlash(projectPath), target))
        return std::nullopt;
    return QStringLiteral("ディスクイメージはプロジェクトのフォルダの外に保存してください。");
}

int runCommand(const QStringList& args) {
    const auto print = [](const QString& line, FILE* to) {
        std::fprintf(to, "%s\n", line.toLocal8Bit().constData());
        std::fflush(to);
    };
    const QString usage = commandUsage();
    QStringList positional;
    bool runtime = false;
    for (const QString& a : args) {
        if (a == QLatin1String("--runtime"))
            runtime = true;
        else if (!a.startsWith(QLatin1String("--")))
            positional.append(a);
        else
            positional.append(QString()); // an unknown option: wrong command line
    }
    if (positional.size() != 2 || positional.contains(QString())) {
        print(usage, stderr);
        return 2;
    }
    if (!QFileInfo(positional[0]).isDir()) {
        print(QStringLiteral("失敗： ") + DiscBuild::noProjectFolder(positional[0]), stderr);
        return 1;
    }
    DiscBuildInput in = savedInput(QFileInfo(positional[0]).absoluteFilePath());
    in.appDir = QCoreApplication::applicationDirPath();
    in.runtime = runtime;
    const QString target = QFileInfo(positional[1]).absoluteFilePath();
    if (const std::optional<QString> refused = targetProblem(in.projectPath, target)) {
        print(QStringLiteral("失敗： ") + *refused, stderr);
        return 1;
    }

    const Plan p = plan(in);
    QString why;
    const qint64 predicted = predictSectors(p, &why);
    if (predicted >= 0)
        print(QStringLiteral("予測：%1 セクタ").arg(predicted), stdout);
    int shown = -1;
    const Report r = write(p, target, [&](qint64 done, qint64 total) {
        const int percent = total > 0 ? int(done * 100 / total) : 100;
        if (percent / 10 != shown / 10 || done == total) {
            shown = percent;
            print(QStringLiteral("%1% (%2 / %3 MB)")
                      .arg(percent)
                      .arg(done / 1000000)
                      .arg(total / 1000000),
                  stdout);
        }
    });
    for (const QString& line : r.done)
        print(line, stdout);
    // Movies past the table's 70 are not on the image.
    const QString left = MenuData::leftOut(MenuData::load(FileUtil::withSlash(in.projectPath)));
    for (const QString& line : left.isEmpty() ? r.failures : r.failures + QStringList{left})
        print(QStringLiteral("失敗： ") + line, stderr);
    if (r.sectors > 0)
        print(QStringLiteral("書き込み：%1 セクタ").arg(r.sectors), stdout);
    return r.ok() && left.isEmpty() ? 0 : 1;
}

} // namespace DiscImage

// ---- The size while the list changes ---------------------------------------------------

namespace {
struct Measure {
    qint64 sectors = -1;
    QString error;
};
} // namespace

DiscImageSizer::DiscImageSizer(Input input, QObject* parent)
    : QObject(parent), m_input(std::move(input)), m_calm(new QTimer(this)) {
    m_calm->setSingleShot(true);
    m_calm->setInterval(calmMs);
    connect(m_calm, &QTimer::timeout, this, &DiscImageSizer::measure);
}

DiscImageSizer::~DiscImageSizer() {
    if (m_running)
        m_running->waitForFinished();
}

void DiscImageSizer::schedule() {
    m_calm->start();
}

void DiscImageSizer::measure() {
    if (m_running) {
        m_again = true; // measured once this one is done
        return;
    }
    auto* watcher = new QFutureWatcher<Measure>(this);
    m_running = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const Measure m = watcher->result();
        watcher->deleteLater();
        m_running = nullptr;
        if (m_again) {
            m_again = false;
            measure();
            return;
        }
        m_sectors = m.sectors;
        emit measured(m.sectors, m.error);
    });
    watcher->setFuture(QtConcurrent::run([input = m_input()] {
        Measure m;
        try {
            m.sectors = DiscImage::predictSectors(DiscImage::plan(input), &m.error);
        } catch (const std::exception& e) {
            m.error = QString::fromLocal8Bit(e.what());
        }
        return m;
    }));
}

// ---- From the main window ---------------------------------------------------------------

DiscImageJob::DiscImageJob(QWidget* window, DiscBuildInput input, QString target,
                           OfferBurn offerBurn)
    : QObject(window), m_window(window), m_input(std::move(input)), m_target(std::move(target)),
      m_offerBurn(std::move(offerBurn)) {}

DiscImageJob::~DiscImageJob() {
    if (m_thread) {
        m_cancel = true;
        m_thread->wait();
        delete m_thread;
    }
}

void DiscImageJob::start() {
    m_dialog =
        DiscBuildJob::openProgress(m_window, QStringLiteral("ディスクイメージを作成しています…"),
                                   QStringLiteral("ディスクイメージの作成"), m_cancel);
    // Emitted on the worker thread, shown on this one.
    connect(this, &DiscImageJob::progressed, m_dialog, [this](qint64 done, qint64 total) {
        m_dialog->setValue(total > 0 ? int(done * 1000 / total) : 1000);
        const QString text = QStringLiteral("ディスクイメージを作成しています… %1 / %2 MB")
                                 .arg(done / 1000000)
                                 .arg(total / 1000000);
        m_dialog->setLabelText(text);
        m_dialog->setAccessibleDescription(text);
    });

    m_thread = QThread::create([this] {
        try {
            const DiscImage::Plan plan = DiscImage::plan(m_input);
            m_report = DiscImage::write(
                plan, m_target, [this](qint64 done, qint64 total) { emit progressed(done, total); },
                &m_cancel);
        } catch (const std::exception& e) {
            m_report.failures.append(QString::fromLocal8Bit(e.what()));
        }
    });
    connect(m_thread, &QThread::finished, this, &DiscImageJob::onWritten);
    m_thread->start();
}

void DiscImageJob::onWritten() {
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    delete m_dialog;
    m_dialog = nullptr;
    const MessageRequest message = DiscImage::finalMessage(m_report, m_target);
    Messages::show(m_window, message.text, message.caption, message.icon, message.buttons);
    if (m_report.sectors > 0 && !m_report.cancelled && m_offerBurn)
        m_offerBurn(m_window, m_target);
    emit finished();
    deleteLater();
}
