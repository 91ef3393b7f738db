#include "DesktopDialogs.h"

#include "MessageBox.h"
#include "clsFile.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace {

class QtMessageService final : public MessageService {
public:
    MsgAnswer show(QWidget* parent, const MessageRequest& r) override {
        QMessageBox box(parent);
        box.setWindowTitle(r.caption.isEmpty() ? QString::fromUtf8(Messages::DefaultCaption)
                                               : r.caption);
        box.setText(r.text);
        switch (r.icon) {
        case MsgIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case MsgIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MsgIcon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case MsgIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MsgIcon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        }
        switch (r.buttons) {
        case MsgButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MsgButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            break;
        case MsgButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case MsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Yes);
            break;
        }
        box.setAccessibleName(box.windowTitle());
        switch (box.exec()) {
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        case QMessageBox::Cancel:
            return MsgAnswer::Cancel;
        default:
            return r.buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
        }
    }
};

QString fileDialog(QWidget* owner, const FileDialogRequest& r) {
    QFileDialog dlg(owner, r.title, r.initialFolder);
    if (r.save) {
        dlg.setFileMode(QFileDialog::AnyFile);
        dlg.setAcceptMode(QFileDialog::AcceptSave); // asks before replacing a file
        dlg.setDefaultSuffix(r.suffix);
        dlg.selectFile(r.suggestedName);
    } else {
        dlg.setFileMode(QFileDialog::ExistingFile);
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
    }
    dlg.setNameFilters(r.filters);
    if (!r.filters.isEmpty())
        dlg.selectNameFilter(r.filters.first());
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().first();
}

} // namespace

namespace DesktopDialogs {

void install() {
    static QtMessageService messages;
    Messages::setDesktopService(&messages);
    clsFile::setDesktopChooser(fileDialog);
}

} // namespace DesktopDialogs
