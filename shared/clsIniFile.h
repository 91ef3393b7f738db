#pragma once

#include <QString>
#include <QVariant>

// Access to one profile (INI) file with the semantics of the Windows profile calls, in CP932.
// The object remembers a current file, section and key and caches the value last read or
// written. File, section and key arguments that are empty fall back to the remembered ones;
// the non-const overloads hand the replacement back to the caller's variable.
class clsIniFile {
public:
    clsIniFile();

    QString PathIniFile() const { return m_path; }
    void setPathIniFile(const QString& path);
    QString Section() const { return m_section; }
    void setSection(const QString& section);
    QString Key() const { return m_key; }
    void setKey(const QString& key);
    QString strValue() const { return m_strValue; }
    void setStrValue(const QString& value);
    qint32 lngValue() const { return m_lngValue; }
    void setLngValue(qint32 value);
    // The write-only "Value" property: any value, cached and written at the current key.
    // Numbers are written in their shortest decimal form, a bool as 1 or 0.
    void setValue(const QVariant& value);

    // False only when the value has no text a profile line can hold (a line break, an infinite
    // number); a write the file system refuses (a missing folder) still gives true.
    bool SetValue(const QVariant& value, QString& file, QString& section, QString& key);
    bool SetValue(const QVariant& value, const QString& file = {}, const QString& section = {},
                  const QString& key = {});
    QString GetStrValue(QString& file, QString& section, QString& key, const QString& def);
    QString GetStrValue(const QString& file, const QString& section, const QString& key,
                        const QString& def = {});
    qint32 GetIntValue(QString& file, QString& section, QString& key, qint32 def);
    qint32 GetIntValue(const QString& file, const QString& section, const QString& key,
                       qint32 def = 0);
    bool DeleteKey(QString& file, QString& section, QString& key);
    bool DeleteKey(const QString& file, const QString& section, const QString& key);
    bool DeleteSection(QString& file, QString& section);
    bool DeleteSection(const QString& file, const QString& section);

    // The program folder + "/" + program name + ".ini".
    static QString defaultPath();

private:
    void Refresh();
    bool FileFound() const;
    QString ReadString(const QString& file, const QString& section, const QString& key,
                       const QString& def) const;
    void applyArguments(QString& file, QString& section, QString& key) const;
    void cacheFromText(const QString& text);

    QString m_path;
    QString m_section;
    QString m_key;
    QString m_strValue;
    qint32 m_lngValue = 0;
};

// The three Windows profile calls on CP932 files, used by clsIniFile.
namespace ProfileFile {

// GetPrivateProfileStringA with a buffer of `bufferSize` bytes: at most bufferSize - 1 bytes,
// never half a double-byte character.
QString readString(const QString& file, const QString& section, const QString& key,
                   const QString& def, int bufferSize = 255);
// GetPrivateProfileIntA.
qint32 readInt(const QString& file, const QString& section, const QString& key, qint32 def);
// WritePrivateProfileStringA: a null key deletes the section (every section of that name), a
// null value deletes the key (in every section of that name). False when the file could not be
// written (a missing folder, a file that cannot be read back) or when a name or value cannot
// stand on a profile line (empty name, line break, "=" in a key); then nothing is created or
// changed. Lines the call does not touch keep their bytes; new lines end in CR LF.
bool writeString(const QString& file, const QString& section, const QString* key,
                 const QString* value);

} // namespace ProfileFile
