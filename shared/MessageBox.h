#pragma once

#include <QString>

class QWidget;

// Every message the programs show goes through this interface, so that tests can answer
// the questions and read what was said.
enum class MsgIcon { None, Information, Exclamation, Question, Critical };
enum class MsgButtons { Ok, YesNo, OkCancel, YesNoCancel };
enum class MsgAnswer { Ok, Yes, No, Cancel };

struct MessageRequest {
    QString text;
    QString caption;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
};

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual MsgAnswer show(QWidget* parent, const MessageRequest& request) = 0;
};

namespace Messages {

// The caption of a message box that names none.
inline const char* const DefaultCaption = "Bexel";

MsgAnswer show(QWidget* parent, const QString& text, const QString& caption = {},
               MsgIcon icon = MsgIcon::None, MsgButtons buttons = MsgButtons::Ok);

// The service in use: the one a test put in place (null restores the other), else the
// desktop's message boxes where a program installed them (DesktopDialogs), else the error
// output.
MessageService& service();
void setService(MessageService* service);
void setDesktopService(MessageService* service);

} // namespace Messages
