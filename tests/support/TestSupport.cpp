#include "TestSupport.h"

#include "TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace TestSupport {

TempFolder::TempFolder() : m_dir(QDir::tempPath() + QStringLiteral("/bexel-test-XXXXXX")) {}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeText(const QString& path, const QString& text) {
    return writeBytes(path, TextCodec::toCp932(text));
}

ScriptedMessages::ScriptedMessages() {
    Messages::setService(this);
}

ScriptedMessages::~ScriptedMessages() {
    Messages::setService(nullptr);
}

void ScriptedMessages::answer(std::initializer_list<MsgAnswer> answers) {
    m_answers.append(QList<MsgAnswer>(answers));
}

MsgAnswer ScriptedMessages::show(QWidget*, const MessageRequest& request) {
    m_shown.append(request);
    if (request.buttons == MsgButtons::Ok)
        return MsgAnswer::Ok;
    if (m_answers.isEmpty())
        return request.buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Cancel;
    return m_answers.takeFirst();
}

QStringList ScriptedMessages::texts() const {
    QStringList out;
    for (const MessageRequest& r : m_shown)
        out << r.text;
    return out;
}

QString sourceDir() {
    return qEnvironmentVariable("BEXEL_SOURCE_DIR");
}

} // namespace TestSupport
