#include "ProjectCatalog.h"

#include "DiscContract.h"
#include "FileUtil.h"
#include "MessageBox.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString kCaution = QStringLiteral("注意");
const QString kSave = QStringLiteral("保存");

} // namespace

QString ProjectCatalog::settingsFile(const QString& folder) const {
    return DiscFolder(projectPath(folder), QString()).dataFile(Disc::settingsFile());
}

QString ProjectCatalog::dataFolderFor(const QString& programFolder) {
    const QFileInfo marker(programFolder + portableMarker());
    const QFileInfo folder(programFolder);
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Without a home there is no user's data folder: the program folder is all there is.
    if ((marker.isFile() && folder.isDir() && folder.isWritable()) || userData.isEmpty())
        return programFolder;
    return userData + QStringLiteral("/bexel/");
}

void ProjectCatalog::setSelectedRow(int n) {
    if (n >= 1 && n <= rowCount())
        m_selected = n;
}

void ProjectCatalog::load(const QString& programFolder) {
    m_ctx.AppDir = programFolder;
    if (!m_ctx.AppDir.endsWith(QLatin1Char('/')))
        m_ctx.AppDir += QLatin1Char('/');
    m_ctx.DataDir = dataFolderFor(m_ctx.AppDir);
    if (m_ctx.DataDir != m_ctx.AppDir) {
        // The user's data folder starts out as a fresh installation does: with Title/ in it.
        QDir().mkpath(titleFolder());
    }
    if (!FileUtil::FileExists(cataloguePath()))
        Catalogue::createEmpty(cataloguePath());

    m_rows = Catalogue::read(cataloguePath());
    if (m_rows.isEmpty())
        m_rows << CatalogueRecord{}; // the grid always keeps one row
    for (CatalogueRecord& r : m_rows) {
        // The count the project itself holds (its FileNum, rewritten at every save) wins over
        // the catalogue's, which is written when the project is made. A folder that would leave
        // "Title/" names no project of ours: read nothing for it.
        const bool ours = FileUtil::isSafeName(r.folder) || r.folder.isEmpty();
        const int stored =
            ours ? Disc::storedFileNum(DiscFolder(projectPath(r.folder), QString()), -1) : -1;
        if (stored >= 0)
            r.count = QString::number(stored);
        else if (r.count.isEmpty())
            r.count = QStringLiteral("1");
    }
    m_selected = 1;
}

bool ProjectCatalog::create(const QString& title, const QString& folder, QWidget* parent) {
    const QString lower = folder.toLower();
    for (const CatalogueRecord& r : m_rows) {
        if (r.folder.toLower() == lower) {
            Messages::show(parent, QStringLiteral("同名のフォルダがあります。"));
            return false;
        }
    }
    if (!FileUtil::isSafeName(folder)) {
        Messages::show(parent,
                       QStringLiteral("このフォルダ名は使えません。\r\n"
                                      "空の名前、「.」「..」と、\\ / : * ? \" < > | を含む名前は"
                                      "フォルダ名にできません。"),
                       kCaution, MsgIcon::Exclamation);
        return false;
    }
    if (!Catalogue::storable(title) || !Catalogue::storable(folder)) {
        Messages::show(parent,
                       QStringLiteral("タイトルとフォルダ名には「\"」と、Shift_JIS で保存できない"
                                      "文字は使えません。"),
                       kCaution, MsgIcon::Exclamation);
        return false;
    }

    int n = m_selected;
    if (n < 1 || n > rowCount() || !m_rows[n - 1].folder.isEmpty()) {
        m_rows << CatalogueRecord{};
        n = rowCount();
    }
    m_rows[n - 1].title = title;
    m_rows[n - 1].folder = folder;

    // Like the folders, the settings appear only when "Title/" is there: a project whose
    // folders could not be made is offered again when it is opened.
    QDir dir;
    dir.mkdir(titleFolder() + folder);
    dir.mkdir(projectPath(folder) + Disc::dataFolder());
    writeTitleSection(folder, title, QStringLiteral("1"));
    return true;
}

AtomicFile::Result ProjectCatalog::writeTitleSection(const QString& folder, const QString& title,
                                                     const QString& count) const {
    return Disc::writeTitleKeys(DiscFolder(projectPath(folder), QString()), title, count, &folder);
}

AtomicFile::Result ProjectCatalog::writeCatalogue() const {
    QList<CatalogueRecord> records;
    for (const CatalogueRecord& r : m_rows) {
        if (!r.folder.isEmpty())
            records << r;
    }
    return Catalogue::write(cataloguePath(), records);
}

bool ProjectCatalog::open(OpenTrigger trigger, QWidget* parent) {
    // The rows of this visit are kept before anything else; a catalogue that cannot be written
    // is told, and the project still opens.
    if (const AtomicFile::Result written = writeCatalogue(); !written)
        Messages::show(
            parent,
            QStringLiteral("プロジェクトの一覧（edit.dat）を保存できませんでした（%1）。")
                .arg(written.error),
            kSave, MsgIcon::Critical);
    if (m_selected < 1 || m_selected > rowCount())
        return false;
    const CatalogueRecord r = m_rows[m_selected - 1];
    if (r.folder.isEmpty()) {
        if (trigger == OpenTrigger::Button) {
            Messages::show(parent, QStringLiteral("プロジェクトがありません"), kCaution,
                           MsgIcon::Exclamation);
        } else {
            Messages::show(parent,
                           QStringLiteral("プロジェクトがありません。新規作成してください。"),
                           kCaution, MsgIcon::Exclamation);
            m_expanded = true;
        }
        return false;
    }
    if (!FileUtil::isSafeName(r.folder)) {
        Messages::show(
            parent,
            QStringLiteral("フォルダ名「%1」は使えない名前のため、開けません。").arg(r.folder),
            kCaution, MsgIcon::Exclamation);
        return false;
    }

    const QString path = projectPath(r.folder);
    if (!FileUtil::FileExists(settingsFile(r.folder))) {
        if (Messages::show(parent, QStringLiteral("ファイルがありません作成しますか？"),
                           QStringLiteral("確認"), MsgIcon::Question,
                           MsgButtons::YesNo) != MsgAnswer::Yes)
            return false;
        QDir dir;
        dir.mkdir(titleFolder());
        dir.mkdir(path);
        dir.mkdir(path + Disc::dataFolder());
        // The user asked for the settings: a project without them is not opened.
        if (const AtomicFile::Result written = writeTitleSection(r.folder, r.title, r.count);
            !written) {
            Messages::show(parent,
                           QStringLiteral("%1 を作成できませんでした（%2）。")
                               .arg(Disc::settingsFile(), written.error),
                           kSave, MsgIcon::Critical);
            return false;
        }
    }

    m_ctx.ProjectPath = path;
    m_ctx.ProjectOpened = true;
    return true;
}

void ProjectCatalog::remove(QWidget* parent) {
    if (m_selected < 1 || m_selected > rowCount())
        return;
    const QString folder = m_rows[m_selected - 1].folder;
    // Only a folder of our own below "Title/" is ever deleted; an empty or unsafe cell names
    // none, so its row goes without touching the disk.
    if (FileUtil::isSafeName(folder)) {
        if (Messages::show(parent, folder + QStringLiteral("を削除します。"),
                           QStringLiteral("削除確認"), MsgIcon::Question,
                           MsgButtons::YesNo) != MsgAnswer::Yes)
            return;
        FileUtil::DeleteTree(titleFolder() + folder, true);
    }
    if (rowCount() == 1) {
        m_rows[0] = CatalogueRecord{};
    } else {
        m_rows.removeAt(m_selected - 1);
        m_selected = std::min(m_selected, rowCount());
    }
}
