#include "DiscIcon.h"

#include "AtomicFile.h"
#include "DiscContract.h"
#include "DiscFolder.h"
#include "FileUtil.h"
#include "MessageBox.h"
#include "Picture.h"
#include "TextCodec.h"
#include "clsFile.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>

namespace DiscIcon {

bool isIcon(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.format() == "ico" && !reader.read().isNull();
}

Choice choose(const QString& projectPath, const QString& chosen) {
    Choice c;
    const QString name = FileUtil::GetFileName(chosen);
    // The name goes into autorun.inf in CP932 and must name the file on the disc exactly.
    if (!FileUtil::isSafeName(name) || !TextCodec::fitsCp932(name) || name.trimmed() != name) {
        c.error = QStringLiteral("このファイル名はディスクで使えません。\n%1").arg(name);
        return c;
    }
    if (!isIcon(chosen)) {
        c.error = QStringLiteral("アイコンファイルではありません。\n%1")
                      .arg(QDir::toNativeSeparators(chosen));
        return c;
    }
    const QString target = FileUtil::findNoCase(projectPath, name);
    if (QFileInfo(chosen).canonicalFilePath() != QFileInfo(target).canonicalFilePath()) {
        const AtomicFile::Result copied = AtomicFile::copy(chosen, target);
        if (!copied) {
            c.error =
                QStringLiteral("アイコンをプロジェクトのフォルダにコピーできませんでした。\n%1")
                    .arg(copied.error);
            return c;
        }
    }
    const DiscFolder folder(projectPath, QString());
    const AtomicFile::Result written = Disc::writeIcon(folder, name);
    if (!written) {
        c.error = QStringLiteral("%1 に書き込めませんでした（%2）。")
                      .arg(Disc::autorunFile(), written.error);
        return c;
    }
    c.ok = true;
    c.name = name;
    c.picture = Picture::load(target);
    return c;
}

void show(QLabel* picture, const QImage& icon) {
    if (icon.isNull())
        return;
    picture->setPixmap(QPixmap::fromImage(icon).scaled(
        picture->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace DiscIcon

DiscIconChooser::DiscIconChooser(QLabel* picture, QLabel* label,
                                 std::function<QString()> projectPath, QObject* parent)
    : QObject(parent), m_picture(picture), m_label(label), m_projectPath(std::move(projectPath)) {
    m_picture->installEventFilter(this);
    m_picture->setCursor(Qt::PointingHandCursor);
}

void DiscIconChooser::ChooseDiscIcon() {
    const QString chosen =
        clsFile(m_picture->window())
            .File_select(QStringLiteral("ファイルを開く"), QStringLiteral("アイコン"),
                         QStringLiteral("*.ico"), QDir::currentPath());
    if (chosen.isEmpty())
        return;
    const DiscIcon::Choice c = DiscIcon::choose(m_projectPath(), chosen);
    if (!c.ok) {
        Messages::show(m_picture->window(), c.error, QStringLiteral("注意"), MsgIcon::Exclamation);
        return;
    }
    DiscIcon::show(m_picture, c.picture);
    m_label->setText(c.name);
}

bool DiscIconChooser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_picture && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        m_picture->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        ChooseDiscIcon();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
