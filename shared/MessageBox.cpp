#include "MessageBox.h"

#include <cstdio>

namespace {

// Without a screen: the message on the error output, and the answer a user who cannot be
// asked gives (No to a question, Cancel where it is offered).
class ErrorOutputService final : public MessageService {
public:
    MsgAnswer show(QWidget*, const MessageRequest& r) override {
        const QString caption =
            r.caption.isEmpty() ? QString::fromUtf8(Messages::DefaultCaption) : r.caption;
        std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(),
                     r.text.toLocal8Bit().constData());
        switch (r.buttons) {
        case MsgButtons::Ok:
            return MsgAnswer::Ok;
        case MsgButtons::YesNo:
            return MsgAnswer::No;
        case MsgButtons::OkCancel:
        case MsgButtons::YesNoCancel:
            return MsgAnswer::Cancel;
        }
        return MsgAnswer::Ok;
    }
};

ErrorOutputService g_errorOutput;
MessageService* g_desktop = nullptr;
MessageService* g_service = nullptr;

} // namespace

namespace Messages {

MessageService& service() {
    if (g_service != nullptr)
        return *g_service;
    return g_desktop != nullptr ? *g_desktop : g_errorOutput;
}

void setService(MessageService* s) {
    g_service = s;
}

void setDesktopService(MessageService* s) {
    g_desktop = s;
}

MsgAnswer show(QWidget* parent, const QString& text, const QString& caption, MsgIcon icon,
               MsgButtons buttons) {
    return service().show(parent, MessageRequest{text, caption, icon, buttons});
}

} // namespace Messages
