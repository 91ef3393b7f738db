#include "clsIniFile.h"

#include "ProfileDocument.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// ---------------------------------------------------------------------------------------
// clsIniFile's own conversions
// ---------------------------------------------------------------------------------------

template <typename F> QString shortest(F value) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    QString text = QString::fromLatin1(buf, res.ptr - buf);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// The value as the text that is written: numbers in their shortest decimal form.
std::optional<QString> valueText(const QVariant& value) {
    if (!value.isValid())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        return QString::number(value.toULongLong());
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        return shortest(d);
    }
    case QMetaType::Float: {
        const float f = value.toFloat();
        if (!std::isfinite(f))
            return std::nullopt;
        return shortest(f);
    }
    case QMetaType::QString:
        return value.toString();
    default:
        break;
    }
    if (!value.canConvert<QString>())
        return std::nullopt;
    return value.toString();
}

// A profile line holds no line break: such a text cannot be written without adding lines.
bool writable(const QString& text) {
    return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'));
}

// The cached number of a text: numeric text to the nearest integer, halves to the even
// neighbour; anything else, or a number beyond 32 bits, is 0.
qint32 roundedNumber(const QString& text) {
    static const QRegularExpression numeric(
        QStringLiteral("^[ \\t]*[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?[ \\t]*$"));
    if (!numeric.match(text).hasMatch())
        return 0;
    bool ok = false;
    const double d = text.trimmed().toLatin1().toDouble(&ok);
    if (!ok)
        return 0;
    const double r = std::nearbyint(d); // the default rounding mode: halves to even
    if (!(r >= std::numeric_limits<qint32>::min() && r <= std::numeric_limits<qint32>::max()))
        return 0;
    return static_cast<qint32>(r);
}

} // namespace

// ---------------------------------------------------------------------------------------
// The three calls
// ---------------------------------------------------------------------------------------

namespace ProfileFile {

QString readString(const QString& file, const QString& section, const QString& key,
                   const QString& def, int bufferSize) {
    return ProfileDocument(file).readString(section, key, def, bufferSize);
}

qint32 readInt(const QString& file, const QString& section, const QString& key, qint32 def) {
    return ProfileDocument(file).readInt(section, key, def);
}

bool writeString(const QString& file, const QString& section, const QString* key,
                 const QString* value) {
    if (file.isEmpty())
        return false;
    ProfileDocument doc(file);
    const bool done = key == nullptr     ? doc.removeSection(section)
                      : value == nullptr ? doc.removeKey(section, *key)
                                         : doc.write(section, *key, *value);
    // Writing what is already stored, or deleting what is not there, leaves the file as it is.
    return done && (!doc.changed() || doc.save().ok);
}

} // namespace ProfileFile

// ---------------------------------------------------------------------------------------
// clsIniFile
// ---------------------------------------------------------------------------------------

clsIniFile::clsIniFile() : m_path(defaultPath()) {}

void clsIniFile::setPathIniFile(const QString& path) {
    m_path = path;
    Refresh();
}

void clsIniFile::setSection(const QString& section) {
    m_section = section;
    Refresh();
}

void clsIniFile::setKey(const QString& key) {
    m_key = key;
    Refresh();
}

void clsIniFile::setStrValue(const QString& value) {
    m_strValue = value;
    SetValue(value);
}

void clsIniFile::setLngValue(qint32 value) {
    m_lngValue = value;
    SetValue(value);
}

void clsIniFile::setValue(const QVariant& value) {
    m_lngValue = 0;
    m_strValue.clear();
    const std::optional<QString> text = valueText(value);
    if (!text)
        return;
    m_lngValue = roundedNumber(*text);
    m_strValue = *text;
    SetValue(m_strValue);
}

bool clsIniFile::SetValue(const QVariant& value, QString& file, QString& section, QString& key) {
    applyArguments(file, section, key);
    const std::optional<QString> text = valueText(value);
    if (!text || !writable(*text))
        return false;
    // Like the platform call's, a failed write (a missing folder) is not reported.
    ProfileFile::writeString(file, section, &key, &*text);
    cacheFromText(*text);
    return true;
}

bool clsIniFile::SetValue(const QVariant& value, const QString& file, const QString& section,
                          const QString& key) {
    QString f = file;
    QString s = section;
    QString k = key;
    return SetValue(value, f, s, k);
}

QString clsIniFile::GetStrValue(QString& file, QString& section, QString& key, const QString& def) {
    applyArguments(file, section, key);
    return ReadString(file, section, key, def);
}

QString clsIniFile::GetStrValue(const QString& file, const QString& section, const QString& key,
                                const QString& def) {
    QString f = file;
    QString s = section;
    QString k = key;
    return GetStrValue(f, s, k, def);
}

qint32 clsIniFile::GetIntValue(QString& file, QString& section, QString& key, qint32 def) {
    applyArguments(file, section, key);
    return ProfileFile::readInt(file, section, key, def);
}

qint32 clsIniFile::GetIntValue(const QString& file, const QString& section, const QString& key,
                               qint32 def) {
    QString f = file;
    QString s = section;
    QString k = key;
    return GetIntValue(f, s, k, def);
}

bool clsIniFile::DeleteKey(QString& file, QString& section, QString& key) {
    applyArguments(file, section, key);
    ProfileFile::writeString(file, section, &key, nullptr);
    m_strValue.clear();
    m_lngValue = 0;
    return true;
}

bool clsIniFile::DeleteKey(const QString& file, const QString& section, const QString& key) {
    QString f = file;
    QString s = section;
    QString k = key;
    return DeleteKey(f, s, k);
}

bool clsIniFile::DeleteSection(QString& file, QString& section) {
    QString unusedKey = m_key;
    applyArguments(file, section, unusedKey);
    ProfileFile::writeString(file, section, nullptr, nullptr);
    m_strValue.clear();
    m_lngValue = 0;
    return true;
}

bool clsIniFile::DeleteSection(const QString& file, const QString& section) {
    QString f = file;
    QString s = section;
    return DeleteSection(f, s);
}

QString clsIniFile::defaultPath() {
    QString program;
    if (QCoreApplication::instance() != nullptr)
        program = QCoreApplication::applicationFilePath();
    if (program.isEmpty())
        program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (program.isEmpty())
        return {};
    const QFileInfo info(program);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
           QStringLiteral(".ini");
}

void clsIniFile::Refresh() {
    if (FileFound()) {
        m_strValue = GetStrValue(QString(), QString(), QString(), QString());
        m_lngValue = GetIntValue(QString(), QString(), QString(), 0);
    } else {
        m_strValue.clear();
        m_lngValue = 0;
    }
}

bool clsIniFile::FileFound() const {
    return !m_path.isEmpty() && QFileInfo::exists(m_path);
}

QString clsIniFile::ReadString(const QString& file, const QString& section, const QString& key,
                               const QString& def) const {
    return ProfileFile::readString(file, section, key, def, 255);
}

void clsIniFile::applyArguments(QString& file, QString& section, QString& key) const {
    if (file.isEmpty())
        file = m_path;
    if (section.isEmpty())
        section = m_section;
    if (key.isEmpty())
        key = m_key;
}

void clsIniFile::cacheFromText(const QString& text) {
    m_strValue = text;
    m_lngValue = roundedNumber(text);
}
