#include "DiscActions.h"

#include "DiscBurnDialog.h"
#include "DiscImage.h"
#include "DiscJobs.h"
#include "Form1.h"
#include "MessageBox.h"
#include "clsFile.h"

#include <QDir>

namespace {

const QString kImageCaption = QStringLiteral("ディスクイメージの作成");

// After a good image: where this computer has an optical drive, the offer to burn it.
void offerBurn(QWidget* window, const QString& image) {
    if (QDir(QStringLiteral("/dev"))
            .entryList({QStringLiteral("sr*")}, QDir::System | QDir::Files)
            .isEmpty())
        return;
    if (Messages::show(window, QStringLiteral("続けてディスクに書き込みますか？"),
                       QStringLiteral("書き込み"), MsgIcon::Question,
                       MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    auto* dialog = new DiscBurnDialog(image, window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace

namespace DiscActions {

void buildFolder(Form1& window) {
    (new DiscBuildJob(&window, window.discInput()))->start();
}

void makeImage(Form1& window) {
    if (window.hasUnsavedChanges()) {
        const MsgAnswer a = Messages::show(
            &window,
            QStringLiteral(
                "変更が保存されていません。保存してからディスクイメージを作成しますか？"),
            kImageCaption, MsgIcon::Question, MsgButtons::YesNoCancel);
        if (a == MsgAnswer::Cancel || (a == MsgAnswer::Yes && !window.SaveProject()))
            return;
    }
    DiscBuildInput in = window.discInput();
    const QString folder = QDir(in.projectPath).dirName();
    const QString target = clsFile(&window).File_save(
        QStringLiteral("ディスクイメージの保存先"), QStringLiteral("ディスクイメージ"),
        QStringLiteral("*.iso"),
        QDir::homePath() + QLatin1Char('/') + folder + QStringLiteral(".iso"));
    if (target.isEmpty())
        return;
    if (const std::optional<QString> refused = DiscImage::targetProblem(in.projectPath, target)) {
        Messages::show(&window, *refused, kImageCaption, MsgIcon::Exclamation);
        return;
    }
    (new DiscImageJob(&window, std::move(in), target, offerBurn))->start();
}

} // namespace DiscActions
