#include "clsIniFile.h"

#include "AtomicFile.h"
#include "FileUtil.h"
#include "TextCodec.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QStringConverter>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// ---------------------------------------------------------------------------------------
// The file as the Windows calls see it
// ---------------------------------------------------------------------------------------

// Files are CP932 unless they start with a byte order mark; a Unicode file is worked on as
// UTF-8 and written back in its own form.
enum class Encoding { Ansi, Utf8, Utf16LE, Utf16BE };

const QByteArray kBomUtf8("\xEF\xBB\xBF", 3);
const QByteArray kBomUtf16LE("\xFF\xFE", 2);
const QByteArray kBomUtf16BE("\xFE\xFF", 2);
const QByteArray kLineEnd("\r\n", 2);

struct Profile {
    enum class State { Missing, Unreadable, Loaded };
    State state = State::Missing;
    Encoding encoding = Encoding::Ansi;
    QByteArray text;      // the lines, CP932 or UTF-8, without the byte order mark
    bool writable = true; // false when a write could not give back the file's other bytes
};

QStringConverter::Encoding utf16Of(Encoding e) {
    return e == Encoding::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
}

QByteArray encodeUtf16(const QByteArray& utf8, Encoding e) {
    QStringEncoder encoder(utf16Of(e), QStringConverter::Flag::Stateless);
    return encoder.encode(QString::fromUtf8(utf8));
}

Profile loadProfile(const QString& path) {
    Profile p;
    if (path.isEmpty()) {
        p.state = Profile::State::Unreadable;
        return p;
    }
    const QFileInfo info(path);
    if (!info.exists())
        return p;
    // Only a regular file is read (a pipe or device on a disc would block or never end), and
    // only up to the limit.
    p.state = Profile::State::Unreadable;
    std::optional<QByteArray> read = FileUtil::readRegularFile(path, FileUtil::ProfileFileLimit);
    if (!read)
        return p;
    QByteArray bytes = std::move(*read);
    p.state = Profile::State::Loaded;
    if (bytes.startsWith(kBomUtf8)) {
        p.encoding = Encoding::Utf8;
        p.text = bytes.mid(kBomUtf8.size());
    } else if (bytes.startsWith(kBomUtf16LE) || bytes.startsWith(kBomUtf16BE)) {
        p.encoding = bytes.startsWith(kBomUtf16LE) ? Encoding::Utf16LE : Encoding::Utf16BE;
        const QByteArray body = bytes.mid(2);
        QStringDecoder decoder(utf16Of(p.encoding), QStringConverter::Flag::Stateless);
        const QString text = decoder.decode(body);
        p.text = text.toUtf8();
        // An odd byte or a lone surrogate would not survive a write: leave such a file alone.
        p.writable = encodeUtf16(p.text, p.encoding) == body;
    } else {
        p.text = std::move(bytes);
    }
    return p;
}

bool saveProfile(const QString& path, const Profile& p, const QByteArray& text) {
    QByteArray bytes;
    switch (p.encoding) {
    case Encoding::Ansi:
        bytes = text;
        break;
    case Encoding::Utf8:
        bytes = kBomUtf8 + text;
        break;
    case Encoding::Utf16LE:
        bytes = kBomUtf16LE + encodeUtf16(text, p.encoding);
        break;
    case Encoding::Utf16BE:
        bytes = kBomUtf16BE + encodeUtf16(text, p.encoding);
        break;
    }
    // A temporary file beside the target, renamed over it: a crash leaves the old file whole.
    // In a folder that does not exist this fails and creates nothing.
    return AtomicFile::write(path, bytes).ok;
}

// ---------------------------------------------------------------------------------------
// Bytes of names and values
// ---------------------------------------------------------------------------------------

// Space and tab, and ^Z (the end-of-file mark of old editors), VT and FF, as the Windows calls
// trim them; U+3000 and the other wide spaces stay part of a name or value.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\x1A' || c == '\v' || c == '\f';
}

QByteArrayView trimmed(QByteArrayView v) {
    qsizetype b = 0;
    qsizetype e = v.size();
    while (b < e && isBlank(v[b]))
        ++b;
    while (e > b && isBlank(v[e - 1]))
        --e;
    return v.sliced(b, e - b);
}

QByteArray upToNul(QByteArray bytes) {
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return bytes;
}

// What the A calls receive: CP932 bytes, ending at the first NUL as a C string does.
QByteArray ansiOf(const QString& text) {
    return upToNul(TextCodec::toCp932(text));
}

// CP932 bytes as they stand in a file of the given encoding, and back.
QByteArray toFile(const QByteArray& ansi, Encoding e) {
    return e == Encoding::Ansi ? ansi : TextCodec::fromCp932(ansi).toUtf8();
}
QByteArray toAnsi(QByteArrayView bytes, Encoding e) {
    return e == Encoding::Ansi ? bytes.toByteArray() : TextCodec::toCp932(QString::fromUtf8(bytes));
}

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// Names match without regard to ASCII case; the bytes of a double-byte character (whose
// second byte may look like a letter) must match exactly.
bool sameName(QByteArrayView a, QByteArrayView b, bool dbcs) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (dbcs && TextCodec::isLeadByte(static_cast<unsigned char>(a[i]))) {
            if (a[i] != b[i])
                return false;
            if (i + 1 < a.size()) {
                ++i;
                if (a[i] != b[i])
                    return false;
            }
            continue;
        }
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

// One pair of matching quotes around the whole value is dropped ("a"b" gives a"b).
QByteArray dropQuotes(QByteArray v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

bool hasLineBreak(QByteArrayView v) {
    return v.contains('\r') || v.contains('\n');
}

// ---------------------------------------------------------------------------------------
// Lines
// ---------------------------------------------------------------------------------------

struct Line {
    // Bare: a name without "=", which the Windows calls take for the key with no value.
    enum class Kind { Other, Header, Key, Bare };
    qsizetype begin = 0;
    qsizetype contentEnd = 0; // where the line end starts
    qsizetype end = 0;        // after the line end (CR LF, LF or CR)
    Kind kind = Kind::Other;
    bool blank = true;
    QByteArrayView name;  // section or key name, trimmed
    QByteArrayView value; // key value, trimmed, quotes kept

    bool isKey() const { return kind == Kind::Key || kind == Kind::Bare; }
};

void classify(Line& line, QByteArrayView content, bool dbcs) {
    const QByteArrayView c = trimmed(content);
    if (c.isEmpty())
        return;
    line.blank = false;
    if (c.front() == '[') {
        // The name runs to the last "]" of the line; "]" may be the second byte of a
        // double-byte character, which does not count.
        qsizetype close = -1;
        for (qsizetype i = 1; i < c.size(); ++i) {
            const auto b = static_cast<unsigned char>(c[i]);
            if (dbcs && TextCodec::isLeadByte(b))
                ++i;
            else if (b == ']')
                close = i;
        }
        if (close > 0) {
            line.kind = Line::Kind::Header;
            line.name = trimmed(c.sliced(1, close - 1));
            return;
        }
    }
    if (c.front() == ';')
        return;
    // "=" never occurs as the second byte of a CP932 character.
    const qsizetype eq = c.indexOf('=');
    if (eq < 0) {
        line.kind = Line::Kind::Bare;
        line.name = c;
        return;
    }
    line.kind = Line::Kind::Key;
    line.name = trimmed(c.first(eq));
    line.value = trimmed(c.sliced(eq + 1));
}

// The views of the lines point into `text`, which must outlive them.
QList<Line> splitLines(const QByteArray& text, bool dbcs) {
    QList<Line> lines;
    const qsizetype n = text.size();
    qsizetype pos = 0;
    while (pos < n) {
        Line line;
        line.begin = pos;
        qsizetype e = pos;
        while (e < n && text[e] != '\r' && text[e] != '\n')
            ++e;
        line.contentEnd = e;
        if (e < n)
            e += (text[e] == '\r' && e + 1 < n && text[e + 1] == '\n') ? 2 : 1;
        line.end = e;
        classify(line, QByteArrayView(text).sliced(line.begin, line.contentEnd - line.begin), dbcs);
        lines.append(line);
        pos = e;
    }
    return lines;
}

bool isDbcs(const Profile& p) {
    return p.encoding == Encoding::Ansi;
}

qsizetype findSection(const QList<Line>& lines, QByteArrayView name, bool dbcs) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].kind == Line::Kind::Header && sameName(lines[i].name, name, dbcs))
            return i;
    }
    return -1;
}

// Name as asked for, in the file's encoding and trimmed.
QByteArray nameFor(const QString& name, Encoding e) {
    return trimmed(toFile(ansiOf(name), e)).toByteArray();
}

// The CP932 bytes of the value stored for section/key (first section of that name, first key
// of that name in it); nothing when the file, section or key is missing.
std::optional<QByteArray> lookup(const QString& file, const QString& section, const QString& key) {
    const Profile p = loadProfile(file);
    if (p.state != Profile::State::Loaded)
        return std::nullopt;
    const QByteArray sec = nameFor(section, p.encoding);
    const QByteArray k = nameFor(key, p.encoding);
    if (sec.isEmpty() || k.isEmpty())
        return std::nullopt;
    const bool dbcs = isDbcs(p);
    const QList<Line> lines = splitLines(p.text, dbcs);
    const qsizetype header = findSection(lines, sec, dbcs);
    if (header < 0)
        return std::nullopt;
    for (qsizetype i = header + 1; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (line.kind == Line::Kind::Header)
            break;
        // The first line of the name counts; one without a value reads as the default.
        if (line.isKey() && sameName(line.name, k, dbcs)) {
            if (line.kind == Line::Kind::Bare)
                return std::nullopt;
            return dropQuotes(upToNul(toAnsi(line.value, p.encoding)));
        }
    }
    return std::nullopt;
}

// The file with the lines marked in `drop` left out.
QByteArray without(const QByteArray& text, const QList<Line>& lines, const QList<bool>& drop) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!drop[i])
            out.append(QByteArrayView(text).sliced(lines[i].begin, lines[i].end - lines[i].begin));
    }
    return out;
}

bool endsWithLineEnd(const QByteArray& text) {
    return text.isEmpty() || text.endsWith('\n') || text.endsWith('\r');
}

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
    if (bufferSize <= 0)
        return {};
    const std::optional<QByteArray> stored = lookup(file, section, key);
    const QByteArray bytes = stored ? *stored : dropQuotes(trimmed(ansiOf(def)).toByteArray());
    return TextCodec::fromCp932(TextCodec::truncateCp932(bytes, bufferSize - 1));
}

qint32 readInt(const QString& file, const QString& section, const QString& key, qint32 def) {
    const std::optional<QByteArray> stored = lookup(file, section, key);
    if (!stored || stored->isEmpty())
        return def;
    // The leading decimal number with its sign; the platform keeps the low 32 bits of a
    // number that does not fit.
    const QByteArray& v = *stored;
    qsizetype i = 0;
    while (i < v.size() && static_cast<unsigned char>(v[i]) <= ' ')
        ++i;
    bool negative = false;
    if (i < v.size() && (v[i] == '+' || v[i] == '-'))
        negative = v[i++] == '-';
    quint32 n = 0;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i)
        n = n * 10U + static_cast<quint32>(v[i] - '0');
    if (negative)
        n = 0U - n;
    return static_cast<qint32>(n);
}

bool writeString(const QString& file, const QString& section, const QString* key,
                 const QString* value) {
    const QByteArray secAnsi = trimmed(ansiOf(section)).toByteArray();
    if (file.isEmpty() || secAnsi.isEmpty() || hasLineBreak(secAnsi))
        return false;
    QByteArray keyAnsi;
    if (key != nullptr) {
        keyAnsi = trimmed(ansiOf(*key)).toByteArray();
        // A key line must read back as this key: not empty, not a header or a comment.
        if (keyAnsi.isEmpty() || hasLineBreak(keyAnsi) || keyAnsi.contains('=') ||
            keyAnsi.front() == '[' || keyAnsi.front() == ';')
            return false;
    }
    QByteArray valueAnsi;
    if (key != nullptr && value != nullptr) {
        valueAnsi = ansiOf(*value);
        qsizetype lead = 0;
        while (lead < valueAnsi.size() && isBlank(valueAnsi[lead]))
            ++lead;
        valueAnsi.remove(0, lead);
        if (hasLineBreak(valueAnsi))
            return false;
    }

    Profile p = loadProfile(file);
    if (p.state == Profile::State::Unreadable || !p.writable)
        return false;
    const bool deleting = key == nullptr || value == nullptr;
    if (deleting && p.state == Profile::State::Missing)
        return true;

    const bool dbcs = isDbcs(p);
    const QByteArray sec = toFile(secAnsi, p.encoding);
    const QByteArray k = toFile(keyAnsi, p.encoding);
    const QList<Line> lines = splitLines(p.text, dbcs);

    if (deleting) {
        // Every section of the name goes, or the key in each of them: what was deleted
        // never reappears from a duplicate further down.
        QList<bool> drop(lines.size(), false);
        bool inSection = false;
        bool changed = false;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const Line& line = lines[i];
            if (line.kind == Line::Kind::Header)
                inSection = sameName(line.name, sec, dbcs);
            if (!inSection)
                continue;
            if (key == nullptr || (line.isKey() && sameName(line.name, k, dbcs)))
                drop[i] = changed = true;
        }
        return !changed || saveProfile(file, p, without(p.text, lines, drop));
    }

    const QByteArray v = toFile(valueAnsi, p.encoding);
    const qsizetype header = findSection(lines, sec, dbcs);
    QByteArray out;
    if (header < 0) {
        out = p.text;
        if (!endsWithLineEnd(out))
            out += kLineEnd;
        out += '[' + sec + ']' + kLineEnd + k + '=' + v + kLineEnd;
        return saveProfile(file, p, out);
    }
    // A new key goes after the last line of the section, before the blank lines that
    // separate it from the next one.
    qsizetype after = header;
    for (qsizetype i = header + 1; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (line.kind == Line::Kind::Header)
            break;
        if (!line.blank)
            after = i;
        if (line.isKey() && sameName(line.name, k, dbcs)) {
            if (line.kind == Line::Kind::Key && line.value == QByteArrayView(v))
                return true;
            // In place, with the name as the file spells it and the line's own line end; a
            // name without "=" gets its value.
            out = p.text.left(line.begin) + line.name.toByteArray() + '=' + v +
                  p.text.mid(line.contentEnd);
            return saveProfile(file, p, out);
        }
    }
    const Line& anchor = lines[after];
    out = p.text.left(anchor.end);
    if (anchor.end == anchor.contentEnd)
        out += kLineEnd;
    out += k + '=' + v + kLineEnd + p.text.mid(anchor.end);
    return saveProfile(file, p, out);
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
