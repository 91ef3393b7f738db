#include "MessageBox.h"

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

QtMessageService g_qtService;
MessageService* g_service = nullptr;

} // namespace

namespace Messages {

MessageService& service() {
    return g_service != nullptr ? *g_service : g_qtService;
}

void setService(MessageService* s) {
    g_service = s;
}

MsgAnswer show(QWidget* parent, const QString& text, const QString& caption, MsgIcon icon,
               MsgButtons buttons) {
    return service().show(parent, MessageRequest{text, caption, icon, buttons});
}

} // namespace Messages
