#include "ProfileDocument.h"

#include "FileUtil.h"
#include "TextCodec.h"

#include <QByteArrayView>
#include <QFileInfo>
#include <QList>
#include <QStringConverter>

#include <utility>

namespace {

using Encoding = ProfileDocument::Encoding;

// ---------------------------------------------------------------------------------------
// The file as the Windows calls see it
// ---------------------------------------------------------------------------------------

const QByteArray kBomUtf8("\xEF\xBB\xBF", 3);
const QByteArray kBomUtf16LE("\xFF\xFE", 2);
const QByteArray kBomUtf16BE("\xFE\xFF", 2);
const QByteArray kLineEnd("\r\n", 2);

QStringConverter::Encoding utf16Of(Encoding e) {
    return e == Encoding::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
}

QByteArray encodeUtf16(const QByteArray& utf8, Encoding e) {
    QStringEncoder encoder(utf16Of(e), QStringConverter::Flag::Stateless);
    return encoder.encode(QString::fromUtf8(utf8));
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

} // namespace

ProfileDocument::ProfileDocument(const QString& path) : m_path(path) {
    if (path.isEmpty()) {
        m_state = State::Unreadable;
        return;
    }
    if (!QFileInfo::exists(path))
        return;
    // Only a regular file is read (a pipe or device on a disc would block or never end), and
    // only up to the limit.
    m_state = State::Unreadable;
    std::optional<QByteArray> read = FileUtil::readRegularFile(path, FileUtil::ProfileFileLimit);
    if (!read)
        return;
    QByteArray bytes = std::move(*read);
    m_state = State::Loaded;
    if (bytes.startsWith(kBomUtf8)) {
        m_encoding = Encoding::Utf8;
        m_text = bytes.mid(kBomUtf8.size());
    } else if (bytes.startsWith(kBomUtf16LE) || bytes.startsWith(kBomUtf16BE)) {
        m_encoding = bytes.startsWith(kBomUtf16LE) ? Encoding::Utf16LE : Encoding::Utf16BE;
        const QByteArray body = bytes.mid(2);
        QStringDecoder decoder(utf16Of(m_encoding), QStringConverter::Flag::Stateless);
        const QString text = decoder.decode(body);
        m_text = text.toUtf8();
        // An odd byte or a lone surrogate would not survive a write: leave such a file alone.
        m_writable = encodeUtf16(m_text, m_encoding) == body;
    } else {
        m_text = std::move(bytes);
    }
}

std::optional<QByteArray> ProfileDocument::value(const QString& section, const QString& key) const {
    if (m_state != State::Loaded)
        return std::nullopt;
    const QByteArray sec = nameFor(section, m_encoding);
    const QByteArray k = nameFor(key, m_encoding);
    if (sec.isEmpty() || k.isEmpty())
        return std::nullopt;
    const bool dbcs = m_encoding == Encoding::Ansi;
    const QList<Line> lines = splitLines(m_text, dbcs);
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
            return dropQuotes(upToNul(toAnsi(line.value, m_encoding)));
        }
    }
    return std::nullopt;
}

QString ProfileDocument::readString(const QString& section, const QString& key, const QString& def,
                                    int bufferSize) const {
    if (bufferSize <= 0)
        return {};
    const std::optional<QByteArray> stored = value(section, key);
    const QByteArray bytes = stored ? *stored : dropQuotes(trimmed(ansiOf(def)).toByteArray());
    return TextCodec::fromCp932(TextCodec::truncateCp932(bytes, bufferSize - 1));
}

qint32 ProfileDocument::readInt(const QString& section, const QString& key, qint32 def) const {
    const std::optional<QByteArray> stored = value(section, key);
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

bool ProfileDocument::write(const QString& section, const QString& key, const QString& value) {
    return change(section, &key, &value);
}

bool ProfileDocument::removeKey(const QString& section, const QString& key) {
    return change(section, &key, nullptr);
}

bool ProfileDocument::removeSection(const QString& section) {
    return change(section, nullptr, nullptr);
}

bool ProfileDocument::change(const QString& section, const QString* key, const QString* value) {
    const QByteArray secAnsi = trimmed(ansiOf(section)).toByteArray();
    if (secAnsi.isEmpty() || hasLineBreak(secAnsi))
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
    if (m_state == State::Unreadable || !m_writable)
        return false;
    const bool deleting = key == nullptr || value == nullptr;
    if (deleting && m_state == State::Missing)
        return true;

    const bool dbcs = m_encoding == Encoding::Ansi;
    const QByteArray sec = toFile(secAnsi, m_encoding);
    const QByteArray k = toFile(keyAnsi, m_encoding);
    const QList<Line> lines = splitLines(m_text, dbcs);

    if (deleting) {
        // Every section of the name goes, or the key in each of them: what was deleted
        // never reappears from a duplicate further down.
        QList<bool> drop(lines.size(), false);
        bool inSection = false;
        bool dropped = false;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const Line& line = lines[i];
            if (line.kind == Line::Kind::Header)
                inSection = sameName(line.name, sec, dbcs);
            if (!inSection)
                continue;
            if (key == nullptr || (line.isKey() && sameName(line.name, k, dbcs)))
                drop[i] = dropped = true;
        }
        if (dropped) {
            m_text = without(m_text, lines, drop);
            m_changed = true;
        }
        return true;
    }

    const QByteArray v = toFile(valueAnsi, m_encoding);
    const qsizetype header = findSection(lines, sec, dbcs);
    QByteArray out;
    if (header < 0) {
        out = m_text;
        if (!endsWithLineEnd(out))
            out += kLineEnd;
        out += '[' + sec + ']' + kLineEnd + k + '=' + v + kLineEnd;
    } else {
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
                out = m_text.left(line.begin) + line.name.toByteArray() + '=' + v +
                      m_text.mid(line.contentEnd);
                after = -1;
                break;
            }
        }
        if (after >= 0) {
            const Line& anchor = lines[after];
            out = m_text.left(anchor.end);
            if (anchor.end == anchor.contentEnd)
                out += kLineEnd;
            out += k + '=' + v + kLineEnd + m_text.mid(anchor.end);
        }
    }
    m_text = std::move(out);
    m_changed = true;
    return true;
}

AtomicFile::Result ProfileDocument::save() {
    if (m_path.isEmpty())
        return {false, QStringLiteral("フォルダの外を指すパスです")};
    if (m_state == State::Unreadable || !m_writable)
        return {false, QStringLiteral("元のファイルを読めません")};
    QByteArray bytes;
    switch (m_encoding) {
    case Encoding::Ansi:
        bytes = m_text;
        break;
    case Encoding::Utf8:
        bytes = kBomUtf8 + m_text;
        break;
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
        bytes = (m_encoding == Encoding::Utf16LE ? kBomUtf16LE : kBomUtf16BE) +
                encodeUtf16(m_text, m_encoding);
        break;
    }
    // A temporary file beside the target, renamed over it: a crash leaves the old file whole.
    AtomicFile::Result written = AtomicFile::write(m_path, bytes);
    if (written) {
        m_state = State::Loaded;
        m_changed = false;
    }
    return written;
}
