#pragma once

#include "AtomicFile.h"

#include <QByteArray>
#include <QString>

#include <optional>

// One profile (INI) file in memory, read and changed with the semantics of the Windows profile
// calls (CP932 unless the file starts with a byte order mark), and written back whole in one
// atomic write. A caller that sets several keys loads the file once, changes it and saves it
// once, and learns from save() whether the file is on the disk.
class ProfileDocument {
public:
    enum class State {
        Missing,    // no file yet: reads give the defaults, a save creates it
        Unreadable, // not a regular file we may read, or a path the folder guard refused
        Loaded,
    };

    // Reads the file. An empty path is a path the folder guard refused (it leads out of its
    // folder): nothing is read, nothing can be saved, and no other file stands in for it.
    explicit ProfileDocument(const QString& path);

    // The file's own form, kept when it is written back: a Unicode file is worked on as UTF-8.
    enum class Encoding { Ansi, Utf8, Utf16LE, Utf16BE };

    const QString& path() const { return m_path; }
    State state() const { return m_state; }

    // The CP932 bytes stored for section/key (first section of that name, first key of that
    // name in it), one pair of quotes dropped; nothing when the section or key is missing.
    std::optional<QByteArray> value(const QString& section, const QString& key) const;
    // GetPrivateProfileStringA with a buffer of `bufferSize` bytes: at most bufferSize - 1
    // bytes, never half a double-byte character.
    QString readString(const QString& section, const QString& key, const QString& def,
                       int bufferSize = 255) const;
    // GetPrivateProfileIntA.
    qint32 readInt(const QString& section, const QString& key, qint32 def) const;

    // WritePrivateProfileStringA in memory. False, and nothing changed, when the file cannot be
    // given back whole (unreadable) or a name or value cannot stand on a profile line (empty
    // name, line break, "=" in a key).
    bool write(const QString& section, const QString& key, const QString& value);
    // The key in every section of that name; the file keeps the section headers.
    bool removeKey(const QString& section, const QString& key);
    // Every section of that name with its keys.
    bool removeSection(const QString& section);

    // Something was changed since the file was read or last saved.
    bool changed() const { return m_changed; }
    // Writes the document through AtomicFile, also when nothing changed: the caller learns
    // whether the file on the disk holds it now. In a folder that does not exist this fails
    // and creates nothing.
    AtomicFile::Result save();

private:
    bool change(const QString& section, const QString* key, const QString* value);

    QString m_path;
    State m_state = State::Missing;
    Encoding m_encoding = Encoding::Ansi;
    QByteArray m_text;      // the lines, CP932 or UTF-8, without the byte order mark
    bool m_writable = true; // false when a write could not give back the file's other bytes
    bool m_changed = false;
};
