#include "MovieInfo.h"

#include "TextCodec.h"
#include "TimeText.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLocale>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>

namespace MovieInfo {
namespace {

// Offsets in a canonical AVI file: "RIFF" size "AVI " "LIST" size "hdrl" "avih" size, the main
// header, "LIST" size "strl" "strh" size, the first stream header.
constexpr qsizetype MainHeaderTag = 24, MainHeader = 32;
constexpr qsizetype StreamHeaderTag = 100, StreamHeader = 108;
constexpr qsizetype FrameTime = MainHeader, Width = MainHeader + 32, Height = MainHeader + 36;
constexpr qsizetype Codec = StreamHeader + 4, Length = StreamHeader + 32;
constexpr qsizetype HeadersEnd = Length + 4;

qint32 int32At(const QByteArray& bytes, qsizetype offset) {
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

bool tagAt(const QByteArray& bytes, qsizetype offset, const char (&tag)[5]) {
    return bytes.mid(offset, 4) == QByteArray::fromRawData(tag, 4);
}

// The locale's short time pattern with the seconds, as the system writes a file's time
// ("H:mm" becomes "H:mm:ss"); the long pattern spells the units out ("2時04分44秒") and is too
// wide for its label.
QString timeWithSeconds(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1Char('s'))) {
        const qsizetype minutes = format.indexOf(QLatin1String("mm"));
        if (minutes >= 0)
            format.insert(minutes + 2, QLatin1String(":ss"));
    }
    return format;
}

} // namespace

std::optional<AviFacts> readAviFacts(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(HeadersEnd);
    if (bytes.size() < HeadersEnd || !tagAt(bytes, 0, "RIFF") || !tagAt(bytes, 8, "AVI ") ||
        !tagAt(bytes, MainHeaderTag, "avih") || !tagAt(bytes, StreamHeaderTag, "strh"))
        return std::nullopt;

    const qint32 frameTime = int32At(bytes, FrameTime); // microseconds per frame
    if (frameTime <= 0)
        return std::nullopt;
    // Whole numbers with halves to even, the default rounding mode.
    const auto fps = static_cast<qint64>(std::nearbyint(1000000.0 / frameTime));
    if (fps <= 0)
        return std::nullopt; // a frame time above two seconds rounds to no frames a second
    AviFacts facts;
    facts.width = int32At(bytes, Width);
    facts.height = int32At(bytes, Height);
    facts.fps = fps;
    const qint32 length = int32At(bytes, Length);
    facts.seconds = static_cast<qint64>(std::nearbyint(static_cast<double>(length) / fps));
    for (qsizetype i = Codec; i < Codec + 4; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        facts.codec += c >= 0x20 && c < 0x7F ? QChar(c) : QLatin1Char(' ');
    }
    return facts;
}

QString aviFactsText(const QString& path) {
    const std::optional<AviFacts> f = readAviFacts(path);
    if (!f)
        return {};
    const QString pixels = QStringLiteral("ピクセル\n");
    return QStringLiteral("Width   ") + QString::number(f->width) + pixels +
           QStringLiteral("Height  ") + QString::number(f->height) + pixels +
           QStringLiteral("Time    ") + TimeText::durationText(static_cast<double>(f->seconds)) +
           QLatin1Char('\n') + QStringLiteral("Fps     ") + QString::number(f->fps) +
           QStringLiteral("フレーム/秒\n") + QStringLiteral("Codec   ") + f->codec +
           QLatin1Char('\n');
}

bool namedAvi(const QString& fileName) {
    return fileName.endsWith(QLatin1String("avi"), Qt::CaseSensitive);
}

namespace {

// ---- Tags inside the file -------------------------------------------------------------------

// Box or chunk headers and texts read for one file, all levels together: a real file needs a
// few dozen, and no file makes the reader read more than about 2 MiB.
constexpr int ReadBudget = 512;

constexpr quint32 fourCc(unsigned char a, unsigned char b, unsigned char c, unsigned char d) {
    return quint32(a) << 24 | quint32(b) << 16 | quint32(c) << 8 | quint32(d);
}
constexpr quint32 fourCc(const char (&code)[5]) {
    return fourCc(code[0], code[1], code[2], code[3]);
}
// QuickTime's text codes begin with the copyright sign (0xA9): "©nam".
constexpr quint32 signedCc(const char (&code)[4]) {
    return fourCc(0xA9, code[0], code[1], code[2]);
}

quint16 be16At(const QByteArray& bytes, qsizetype offset) {
    return qFromBigEndian<quint16>(bytes.constData() + offset);
}
quint32 be32At(const QByteArray& bytes, qsizetype offset) {
    return qFromBigEndian<quint32>(bytes.constData() + offset);
}
quint64 be64At(const QByteArray& bytes, qsizetype offset) {
    return qFromBigEndian<quint64>(bytes.constData() + offset);
}
quint32 le32At(const QByteArray& bytes, qsizetype offset) {
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

// ISO base media boxes: 32-bit big-endian size (1: a 64-bit size follows the type, 0: to the
// end of the parent), then the type. RIFF chunks: the type, then a 32-bit little-endian size of
// the content, which a pad byte follows when it is odd.
enum class Layout { Iso, Riff };

struct Box {
    quint32 type = 0;
    qint64 content = 0; // where the content begins
    qint64 end = 0;     // where it ends
    qint64 next = 0;    // where the next box or chunk begins
};

class BoxReader {
public:
    BoxReader(QIODevice& device, Layout layout)
        : m_device(device), m_layout(layout), m_size(device.size()) {}

    qint64 size() const { return m_size; }

    // At most `count` bytes at `offset`, fewer at the end of the file; none once the budget
    // is spent.
    QByteArray read(qint64 offset, qint64 count) {
        if (m_budget <= 0 || offset < 0 || offset >= m_size || count <= 0 || !m_device.seek(offset))
            return {};
        --m_budget;
        return m_device.read(std::min(count, m_size - offset));
    }

    // Visits the boxes that lie whole in [begin, end), in order, until one does not fit or the
    // visit returns false.
    template <typename Visit> void forEach(qint64 begin, qint64 end, Visit visit) {
        for (qint64 at = begin; at < end;) {
            const std::optional<Box> box = boxAt(at, end);
            if (!box || !visit(*box))
                return;
            at = box->next;
        }
    }

private:
    std::optional<Box> boxAt(qint64 at, qint64 end) {
        const QByteArray header = read(at, 16);
        if (header.size() < 8)
            return std::nullopt;
        Box box;
        qint64 headerSize = 8;
        quint64 size = 0;
        if (m_layout == Layout::Riff) {
            box.type = be32At(header, 0);
            size = headerSize + le32At(header, 4);
        } else {
            box.type = be32At(header, 4);
            size = be32At(header, 0);
            if (size == 1) {
                if (header.size() < 16)
                    return std::nullopt;
                headerSize = 16;
                size = be64At(header, 8);
            } else if (size == 0) {
                size = static_cast<quint64>(end - at);
            }
        }
        if (size < static_cast<quint64>(headerSize) || size > static_cast<quint64>(end - at))
            return std::nullopt;
        box.content = at + headerSize;
        box.end = at + static_cast<qint64>(size);
        box.next = box.end + (m_layout == Layout::Riff ? static_cast<qint64>(size & 1) : 0);
        return box;
    }

    QIODevice& m_device;
    Layout m_layout;
    qint64 m_size;
    int m_budget = ReadBudget;
};

// A tag's text: the bytes before the first NUL, at most TagTextLimit of them, cut where a
// character ends. UTF-8 where the bytes are; otherwise CP932 where the format allows it.
enum class Fallback { None, Cp932 };

QString tagText(QByteArray bytes, Fallback fallback) {
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    QByteArray utf8 = bytes;
    if (utf8.size() > TagTextLimit) {
        qsizetype cut = TagTextLimit;
        while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
            --cut; // a continuation byte: the character began before
        utf8.truncate(cut);
    }
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder(utf8);
    if (!decoder.hasError())
        return text;
    if (fallback == Fallback::Cp932)
        return TextCodec::fromCp932(TextCodec::truncateCp932(bytes, TagTextLimit));
    return {};
}

// The bytes a text is read from: enough for the limit and the byte that shows where it cuts.
constexpr qint64 TextRead = TagTextLimit + 1;

// What the fields hold so far. A later text for a field replaces an earlier one; the
// description is the comment, else the description item.
enum Field { Title, Author, Copyright, Comment, Description, FieldCount };

struct Found {
    std::array<QString, FieldCount> texts;

    void put(Field field, const QString& text) {
        if (!text.isEmpty())
            texts[field] = text;
    }
    Tags tags() const {
        return {texts[Title], texts[Author], texts[Copyright],
                texts[Comment].isEmpty() ? texts[Description] : texts[Comment]};
    }
};

struct Name {
    quint32 code;
    Field field;
};
constexpr Name IsoNames[] = {
    {signedCc("nam"), Title},      {signedCc("ART"), Author},    {signedCc("aut"), Author},
    {fourCc("cprt"), Copyright},   {signedCc("cpy"), Copyright}, {signedCc("cmt"), Comment},
    {fourCc("desc"), Description},
};
constexpr Name RiffNames[] = {
    {fourCc("INAM"), Title},
    {fourCc("IART"), Author},
    {fourCc("ICOP"), Copyright},
    {fourCc("ICMT"), Comment},
};

template <std::size_t N> std::optional<Field> fieldOf(const Name (&names)[N], quint32 code) {
    for (const Name& name : names) {
        if (name.code == code)
            return name.field;
    }
    return std::nullopt;
}

// An item of the list: its first "data" box, of type 1 (UTF-8) with its locale before the
// text; an item of another type has no text here.
QString itemText(BoxReader& reader, const Box& item) {
    QString text;
    reader.forEach(item.content, item.end, [&](const Box& data) {
        if (data.type != fourCc("data"))
            return true;
        const QByteArray bytes =
            reader.read(data.content, std::min(data.end - data.content, 8 + TextRead));
        if (bytes.size() >= 8 && be32At(bytes, 0) == 1)
            text = tagText(bytes.mid(8), Fallback::None);
        return false;
    });
    return text;
}

// A QuickTime text: its 16-bit length and language, then the text; the first of the
// languages.
QString quickTimeText(BoxReader& reader, const Box& item) {
    const QByteArray bytes =
        reader.read(item.content, std::min(item.end - item.content, 4 + TextRead));
    if (bytes.size() < 4)
        return {};
    return tagText(bytes.mid(4, be16At(bytes, 0)), Fallback::None);
}

// The items of meta/ilst. The meta box is a full box: its version and flags come before its
// boxes.
void readItemList(BoxReader& reader, const Box& meta, Found& found) {
    reader.forEach(meta.content + 4, meta.end, [&](const Box& list) {
        if (list.type != fourCc("ilst"))
            return true;
        reader.forEach(list.content, list.end, [&](const Box& item) {
            if (const std::optional<Field> field = fieldOf(IsoNames, item.type))
                found.put(*field, itemText(reader, item));
            return true;
        });
        return true;
    });
}

// The movie's user data: the item list and the QuickTime texts, in the order of the file.
void readUserData(BoxReader& reader, const Box& userData, Found& found) {
    reader.forEach(userData.content, userData.end, [&](const Box& entry) {
        if (entry.type == fourCc("meta"))
            readItemList(reader, entry, found);
        else if (const std::optional<Field> field = fieldOf(IsoNames, entry.type))
            found.put(*field, quickTimeText(reader, entry));
        return true;
    });
}

void readIsoTags(BoxReader& reader, Found& found) {
    reader.forEach(0, reader.size(), [&](const Box& top) {
        if (top.type != fourCc("moov"))
            return true;
        reader.forEach(top.content, top.end, [&](const Box& box) {
            if (box.type == fourCc("udta"))
                readUserData(reader, box, found);
            return true;
        });
        return false; // a file has one movie box
    });
}

// "RIFF" size "AVI ", then the chunks; the tags are the chunks of a LIST "INFO".
void readRiffInfo(BoxReader& reader, Found& found) {
    const QByteArray head = reader.read(0, 12);
    if (head.size() < 12)
        return;
    // A file cut short still has the chunks before the cut.
    const qint64 end = std::min<qint64>(reader.size(), 8 + qint64(le32At(head, 4)));
    reader.forEach(12, end, [&](const Box& chunk) {
        if (chunk.type != fourCc("LIST") ||
            reader.read(chunk.content, std::min<qint64>(4, chunk.end - chunk.content)) != "INFO")
            return true;
        reader.forEach(chunk.content + 4, chunk.end, [&](const Box& text) {
            if (const std::optional<Field> field = fieldOf(RiffNames, text.type))
                found.put(*field, tagText(reader.read(text.content,
                                                      std::min(text.end - text.content, TextRead)),
                                          Fallback::Cp932));
            return true;
        });
        return true;
    });
}

} // namespace

Tags readTags(const QString& path) {
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    return readTags(file);
}

Tags readTags(QIODevice& device) {
    if (!device.isOpen() || device.isSequential() || !device.seek(0))
        return {};
    const QByteArray head = device.read(12);
    const bool avi = head.size() == 12 && tagAt(head, 0, "RIFF") && tagAt(head, 8, "AVI ");
    BoxReader reader(device, avi ? Layout::Riff : Layout::Iso);
    Found found;
    if (avi)
        readRiffInfo(reader, found);
    else
        readIsoTags(reader, found);
    return found.tags();
}

QString tagLines(const Tags& tags) {
    return QStringLiteral(" タイトル ：") + tags.title + QLatin1Char('\n') +
           QStringLiteral(" 製作者 ：") + tags.author + QLatin1Char('\n') +
           QStringLiteral(" 著作権 ：") + tags.copyright + QLatin1Char('\n') +
           QStringLiteral(" 情  報 ：") + tags.description + QLatin1Char('\n');
}

QString fileFacts(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    return QStringLiteral(" サイズ ： ") + QString::number(info.size()) + QStringLiteral("Byte\n") +
           QStringLiteral("\u3000時刻 \u3000： ") + systemDateTime(info.lastModified()) +
           QLatin1Char('\n');
}

QString systemDateTime(const QDateTime& moment, const QLocale& locale) {
    return locale.toString(moment.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(moment.time(), timeWithSeconds(locale));
}

} // namespace MovieInfo
