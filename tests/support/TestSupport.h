#pragma once

#include "MessageBox.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace TestSupport {

// A temporary folder for one test; path() ends without a separator.
class TempFolder {
public:
    TempFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString& relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
};

#ifndef Q_OS_WIN
// A small file system of its own (a tmpfs of `bytes`), mounted over a temporary folder in a
// private mount namespace that this thread enters on first use: nothing outside the test sees
// it, and it goes away with the test. Mounting needs root, as the tests run.
class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Empty when the file system is mounted, else why not.
    const QString& error() const { return m_error; }
    QString path() const { return m_dir.path(); }
    QString file(const QString& relative) const { return m_dir.filePath(relative); }
    // Takes what space is left with one file, so that the next write finds the disk full.
    bool fill();
    // Gives the space taken by fill() back.
    void unfill();

private:
    QTemporaryDir m_dir;
    QString m_error;
    bool m_mounted = false;
};
#endif

bool writeBytes(const QString& path, const QByteArray& bytes);
QByteArray readBytes(const QString& path);
// CP932 text file.
bool writeText(const QString& path, const QString& text);

// Answers the program's questions from a script and remembers every message shown.
// Installed for its lifetime.
class ScriptedMessages final : public MessageService {
public:
    ScriptedMessages();
    ~ScriptedMessages() override;
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    // Answers for the next Yes/No questions, in order; when they run out, No.
    void answer(std::initializer_list<MsgAnswer> answers);
    MsgAnswer show(QWidget* parent, const MessageRequest& request) override;

    const QList<MessageRequest>& shown() const { return m_shown; }
    QStringList texts() const;
    void clear() { m_shown.clear(); }

private:
    QList<MsgAnswer> m_answers;
    QList<MessageRequest> m_shown;
};

// Folder of the source tree (for assets and fixtures).
QString sourceDir();

} // namespace TestSupport
