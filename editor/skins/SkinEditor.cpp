#include "SkinEditor.h"

#include "AtomicFile.h"
#include "DiscContract.h"
#include "FileUtil.h"
#include "MessageBox.h"
#include "Picture.h"
#include "TextCodec.h"
#include "clsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

namespace {

const QString kCaption = QStringLiteral("注意");
const QString kNoSet = QStringLiteral("スキンが選ばれていません。先にスキンを選んでください。");
const QString kBadName =
    QStringLiteral("「%1」はバリエーションの名前に使えません。\n"
                   "「..」、記号（\\ / : * ? \" < > |）、Shift_JISで書けない文字を含まない名前に"
                   "してください。");
const QString kUnreadable = QStringLiteral("この画像は読み込めません。\n%1");
const QString kCopyFailed = QStringLiteral("ファイルをコピーできませんでした。\n%1\n%2");
const QString kFolderFailed = QStringLiteral("フォルダを作れませんでした。\n%1");
const QString kSavesFailed = QStringLiteral("%1 に書き込めませんでした。\n%2");

const QColor kEmptyPreview(192, 192, 192);

// The regular files of a folder (links are not followed out of it).
QFileInfoList filesOf(const QString& folder) {
    return QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
}

// Copies every file of `from` into `to`; what failed is added to `errors`.
void copyFiles(const QString& from, const QString& to, QStringList& errors) {
    for (const QFileInfo& f : filesOf(from)) {
        const AtomicFile::Result r =
            AtomicFile::copy(f.filePath(), FileUtil::withSlash(to) + f.fileName());
        if (!r)
            errors << kCopyFailed.arg(f.fileName(), r.error);
    }
}

} // namespace

SkinEditor::SkinEditor(const EditorContext& context, QObject* parent)
    : QObject(parent), m_ctx(context),
      m_preview(PreviewWidth, PreviewHeight, QImage::Format_RGB32) {
    m_preview.fill(kEmptyPreview);
}

QStringList SkinEditor::skinSets() const {
    const QString builtIn = QStringLiteral("ORVO");
    QStringList sets{builtIn};
    const QString root = FileUtil::findNoCase(m_ctx.AppDir, Disc::skinFolder());
    for (const QString& name :
         QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        if (name.compare(builtIn, Qt::CaseInsensitive) != 0 && FileUtil::isSafeName(name))
            sets << name;
    }
    return sets;
}

QString SkinEditor::workFolder(const QString& tempDir) {
    if (tempDir.isEmpty())
        return {};
    return FileUtil::withSlash(tempDir) + Disc::skinFolder() + QLatin1Char('/');
}

QStringList SkinEditor::itemNames() const {
    QStringList names;
    for (int r : m_listRecords)
        names << m_records[r].name;
    return names;
}

int SkinEditor::recordOf(int listIndex) const {
    return listIndex >= 0 && listIndex < m_listRecords.size() ? m_listRecords[listIndex] : -1;
}

QString SkinEditor::pictureIn(const QString& folder, const SkinRecord& record) {
    if (folder.isEmpty() || !FileUtil::isSafeName(record.file))
        return {};
    return FileUtil::findNoCase(folder, record.file);
}

void SkinEditor::warn(const QString& text) const {
    Messages::show(m_owner, text, kCaption, MsgIcon::Exclamation);
}

QString SkinEditor::userSetFolder(const QString& skinSet) const {
    if (m_ctx.DataDir.isEmpty())
        return {};
    const QString folder =
        FileUtil::findNoCase(m_ctx.DataDir, Disc::skinFolder() + QLatin1Char('/') + skinSet);
    // Where the data folder is the program folder, the set folder is all there is.
    if (folder.isEmpty() || QDir::cleanPath(folder) == QDir::cleanPath(m_skinDir))
        return {};
    return FileUtil::withSlash(folder);
}

QString SkinEditor::variationFolder(const QString& name) const {
    if (!m_userDir.isEmpty()) {
        const QString own = FileUtil::findNoCase(m_userDir, name);
        if (QFileInfo(own).isDir())
            return own;
    }
    return FileUtil::findNoCase(m_skinDir, name);
}

void SkinEditor::Load(const QString& skinSet) {
    if (!FileUtil::isSafeName(skinSet))
        return;
    m_skinDir = FileUtil::withSlash(FileUtil::findNoCase(m_ctx.AppDir, Disc::skinFolder())) +
                skinSet + QLatin1Char('/');
    m_setName = skinSet;
    m_records.clear();
    m_listRecords.clear();
    m_variations.clear();
    m_userVariations.clear();
    m_userDir = userSetFolder(skinSet);
    m_selected = -1;
    m_spriteVisible = false; // no item is selected now

    const QString table = FileUtil::findNoCase(m_skinDir, Disc::skinTableFile());
    if (FileUtil::FileExists(table)) {
        m_records = SkinFile::readTable(table);
        for (int i = 0; i < m_records.size(); ++i) {
            const SkinRecord& r = m_records[i];
            if (r.kind != QLatin1String(SkinFile::PageKind)) {
                m_listRecords << i;
                continue;
            }
            const QImage page = Picture::load(pictureIn(m_skinDir, r));
            if (!page.isNull()) {
                QPainter p(&m_preview);
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.drawImage(QRect(0, 0, PreviewWidth, PreviewHeight), page);
            }
        }
    }
    const QString saves = FileUtil::findNoCase(m_skinDir, Disc::skinSavesFile());
    if (FileUtil::FileExists(saves))
        m_variations = SkinFile::readSaves(saves);
    if (!m_userDir.isEmpty()) {
        const QString own = FileUtil::findNoCase(m_userDir, Disc::skinSavesFile());
        if (FileUtil::FileExists(own))
            m_userVariations = SkinFile::readSaves(own);
        for (const QString& name : m_userVariations)
            SkinFile::addSave(m_variations, name);
    }
    emit listsChanged();
    emit previewChanged();
}

bool SkinEditor::checkVariationName(const QString& name) const {
    // The name becomes a folder beside Skin.dat and a line of Save.dat in CP932.
    if (FileUtil::isSafeName(name) && TextCodec::fitsCp932(name) && name.trimmed() == name)
        return true;
    warn(kBadName.arg(name));
    return false;
}

bool SkinEditor::makeWorkDir() {
    const QString work = workDir();
    if (!work.isEmpty() && (FileUtil::PathExists(work) || QDir().mkpath(work)))
        return true;
    warn(kFolderFailed.arg(QDir::toNativeSeparators(work)));
    return false;
}

void SkinEditor::fillWorkCopy(const QString& from) {
    if (!makeWorkDir())
        return;
    QStringList errors;
    for (const QFileInfo& f : QDir(workDir()).entryInfoList(QDir::Files | QDir::Hidden |
                                                            QDir::System | QDir::NoDotAndDotDot)) {
        if (!QFile::remove(f.filePath()))
            errors << kCopyFailed.arg(f.fileName(), QStringLiteral("削除できません"));
    }
    copyFiles(from, workDir(), errors);
    if (!errors.isEmpty())
        warn(errors.join(QLatin1Char('\n')));
}

void SkinEditor::Recall(const QString& name) {
    if (!name.isEmpty() && !m_skinDir.isEmpty()) {
        if (!checkVariationName(name))
            return;
        const QString variation = variationFolder(name);
        // A name without its folder has nothing to recall: the work copy stays as it is.
        if (QFileInfo(variation).isDir())
            fillWorkCopy(variation);
    }
    renderFromWorkCopy();
}

void SkinEditor::takeProjectSkin(const QString& projectPath) {
    const QString root = FileUtil::withSlash(projectPath);
    const QString skin =
        FileUtil::findNoCase(root, Disc::dataFolder() + QLatin1Char('/') + Disc::skinFolder());
    // Only the project's own folder, never one a link leads to elsewhere.
    if (skin.isEmpty() || !FileUtil::isInside(root, skin) || QFileInfo(skin).isSymLink() ||
        filesOf(skin).isEmpty())
        return;
    fillWorkCopy(skin);
    // The project holds a skin: the tab shows it in a set, the first offered, when none is
    // chosen yet (a new run of the editor), rather than an empty page.
    if (m_skinDir.isEmpty()) {
        const QStringList sets = skinSets();
        if (!sets.isEmpty())
            Load(sets.first());
    }
    renderFromWorkCopy();
}

void SkinEditor::renderFromWorkCopy() {
    const QString work = workDir();
    for (const SkinRecord& r : m_records) {
        const QString path = pictureIn(work, r);
        const bool there = !path.isEmpty() && FileUtil::FileExists(path);
        if (r.kind == QLatin1String(SkinFile::PictureKind)) {
            const QImage picture = there ? Picture::load(path) : QImage();
            if (!picture.isNull()) {
                QPainter p(&m_preview);
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.drawImage(QRect(r.x, r.y, r.width, r.height), picture);
            }
        } else if (r.kind == QLatin1String(SkinFile::SpriteKind)) {
            if (there)
                placeSprite(path);
            else
                clearSprite();
        }
    }
    emit previewChanged();
}

QRect SkinEditor::spriteBox(QSize size) {
    const int w = size.width(), h = size.height();
    return {(PreviewWidth - w) / 2, (PreviewHeight - h) / 2, w * 4 / 5, h * 4 / 5};
}

void SkinEditor::placeSprite(const QString& path) {
    m_sprite = Picture::load(path);
    if (m_sprite.isNull()) {
        clearSprite();
        return;
    }
    m_spriteRect = spriteBox(m_sprite.size());
    // Shown at once when the splash is the item chosen in the list.
    m_spriteVisible = m_selected >= 0 && m_selected < int(m_records.size()) &&
                      m_records[m_selected].kind == QLatin1String(SkinFile::SpriteKind);
}

void SkinEditor::clearSprite() {
    m_sprite = QImage();
    m_spriteRect = QRect();
    m_spriteVisible = false;
}

void SkinEditor::selectItem(int listIndex) {
    m_selected = recordOf(listIndex);
    const bool sprite = m_selected >= 0 &&
                        m_records[m_selected].kind == QLatin1String(SkinFile::SpriteKind) &&
                        !m_sprite.isNull();
    if (sprite != m_spriteVisible) {
        m_spriteVisible = sprite;
        emit previewChanged();
    }
}

void SkinEditor::paintRecords(const QString& file, const QImage& picture) {
    // Every item showing this file shows the new picture, as the menu on the disc will.
    QPainter p(&m_preview);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const SkinRecord& r : m_records) {
        if (r.kind == QLatin1String(SkinFile::PictureKind) &&
            r.file.compare(file, Qt::CaseInsensitive) == 0)
            p.drawImage(QRect(r.x, r.y, r.width, r.height), picture);
    }
}

void SkinEditor::Replace(int listIndex) {
    const int index = recordOf(listIndex);
    if (index < 0)
        return;
    const SkinRecord r = m_records[index];
    const bool gra = r.kind == QLatin1String(SkinFile::PictureKind);
    const bool spr = r.kind == QLatin1String(SkinFile::SpriteKind);
    if ((!gra && !spr) || !FileUtil::isSafeName(r.file))
        return;
    const QString chosen = clsFile(m_owner).File_select(
        QStringLiteral("ファイルを開く"), QStringLiteral("画像ファイル"),
        QStringLiteral("*.jpg;*.bmp;*.gif"), QDir::currentPath());
    if (chosen.isEmpty())
        return;
    const QImage picture = Picture::load(chosen);
    if (picture.isNull()) {
        warn(kUnreadable.arg(QDir::toNativeSeparators(chosen)));
        return;
    }
    if (!makeWorkDir())
        return;
    const QString target = pictureIn(workDir(), r);
    // Choosing the work copy's own file again leaves it as it is.
    if (QFileInfo(chosen).canonicalFilePath() != QFileInfo(target).canonicalFilePath()) {
        const AtomicFile::Result copied = AtomicFile::copy(chosen, target);
        if (!copied) {
            warn(kCopyFailed.arg(QDir::toNativeSeparators(chosen), copied.error));
            return;
        }
    }
    if (gra) {
        paintRecords(r.file, picture);
    } else {
        placeSprite(target);
        m_spriteVisible = m_selected == index && !m_sprite.isNull();
    }
    emit previewChanged();
}

bool SkinEditor::Save(const QString& name) {
    if (name.isEmpty())
        return false;
    if (m_skinDir.isEmpty()) {
        warn(kNoSet);
        return false;
    }
    if (!checkVariationName(name))
        return false;
    const QString& folder = saveDir();
    const QString variation = FileUtil::withSlash(FileUtil::findNoCase(folder, name));
    if (!FileUtil::PathExists(variation) && !QDir().mkpath(variation)) {
        warn(kFolderFailed.arg(QDir::toNativeSeparators(variation)));
        return false;
    }
    QStringList errors;
    const QString work = workDir();
    if (!work.isEmpty() && FileUtil::PathExists(work))
        copyFiles(work, variation, errors);
    // The user's Save.dat lists the user's own variations, whatever the set's lists.
    QStringList& names = m_userDir.isEmpty() ? m_variations : m_userVariations;
    if (SkinFile::addSave(names, name)) {
        const QString saves = FileUtil::findNoCase(folder, Disc::skinSavesFile());
        const AtomicFile::Result written = SkinFile::writeSaves(saves, names);
        if (!written)
            errors << kSavesFailed.arg(QDir::toNativeSeparators(saves), written.error);
        SkinFile::addSave(m_variations, name);
        emit listsChanged();
    }
    if (!errors.isEmpty()) {
        warn(errors.join(QLatin1Char('\n')));
        return false;
    }
    return true;
}
