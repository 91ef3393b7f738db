#include "TextCodec.h"

#include <QList>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <algorithm>
#include <array>
#include <memory>

namespace TextCodec {
namespace {

#ifdef Q_OS_WIN

// Windows' own code page 932 tables, one character at a time. Without best fit: the table
// below says which best-fit bytes the files receive.
bool encodeOne(char32_t cp, QByteArray& out) {
    wchar_t in[2];
    int inLen = 1;
    if (cp > 0xFFFF) {
        in[0] = wchar_t(0xD800 + ((cp - 0x10000) >> 10));
        in[1] = wchar_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        inLen = 2;
    } else {
        in[0] = wchar_t(cp);
    }
    char buf[8];
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, in, inLen, buf, sizeof buf,
                                      nullptr, &usedDefault);
    if (n <= 0 || usedDefault)
        return false;
    out.append(buf, n);
    return true;
}

bool decodeOne(const char* bytes, size_t len, QString& out) {
    wchar_t buf[4];
    const int n =
        MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes, int(len), buf, int(std::size(buf)));
    if (n <= 0)
        return false;
    out.append(QString::fromWCharArray(buf, n));
    return true;
}

#else

struct IconvCloser {
    void operator()(void* cd) const {
        if (cd != nullptr)
            iconv_close(static_cast<iconv_t>(cd));
    }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

IconvHandle openConverter(const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return IconvHandle{};
    return IconvHandle{cd};
}

// One converter per direction and thread: opening one costs far more than a short text, and
// the readers convert every field of a record file.
iconv_t encoder() {
    thread_local const IconvHandle cd = openConverter("CP932", "UTF-32LE");
    return static_cast<iconv_t>(cd.get());
}

iconv_t decoder() {
    thread_local const IconvHandle cd = openConverter("UTF-16LE", "CP932");
    return static_cast<iconv_t>(cd.get());
}

// One character through glibc; false when it has no code (or, for some ignorable characters,
// writes nothing at all).
bool encodeOne(char32_t cp, QByteArray& out) {
    const iconv_t cd = encoder();
    if (cd == nullptr)
        return false;
    char in[4] = {static_cast<char>(cp & 0xFF), static_cast<char>((cp >> 8) & 0xFF),
                  static_cast<char>((cp >> 16) & 0xFF), static_cast<char>((cp >> 24) & 0xFF)};
    char buf[8];
    char* inPtr = in;
    size_t inLeft = sizeof in;
    char* outPtr = buf;
    size_t outLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
        outPtr == buf)
        return false;
    out.append(buf, outPtr - buf);
    return true;
}

// One character (one or two bytes); false when CP932 does not assign it.
bool decodeOne(const char* bytes, size_t len, QString& out) {
    const iconv_t cd = decoder();
    if (cd == nullptr)
        return false;
    char* inPtr = const_cast<char*>(bytes);
    size_t inLeft = len;
    char buf[8];
    char* outPtr = buf;
    size_t outLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
        outPtr == buf)
        return false;
    out.append(QString::fromUtf16(reinterpret_cast<const char16_t*>(buf), (outPtr - buf) / 2));
    return true;
}

#endif

// What the Windows conversion writes where glibc's CP932 table says otherwise. A code below
// 0x100 is one byte, else two. Sorted by character.
struct Fit {
    char32_t character;
    quint16 code;
};

constexpr std::array<Fit, 88> kWindowsFit{{
    // Best fit: characters without a code of their own. Also ¢ £ ¬ ‖ − 〜, which glibc
    // writes the same way; listed so that this table alone says what the files receive.
    {0x00A1, 0x21},
    {0x00A2, 0x8191},
    {0x00A3, 0x8192},
    {0x00A5, 0x5C},
    {0x00A6, 0x7C},
    {0x00A9, 0x63},
    {0x00AA, 0x61},
    {0x00AB, 0x81E1},
    {0x00AC, 0x81CA},
    {0x00AD, 0x2D},
    {0x00AE, 0x52},
    {0x00AF, 0x8150},
    {0x00B2, 0x32},
    {0x00B3, 0x33},
    {0x00B5, 0x83CA},
    {0x00B7, 0x8145},
    {0x00B8, 0x8143},
    {0x00B9, 0x31},
    {0x00BA, 0x6F},
    {0x00BB, 0x81E2},
    {0x00C0, 0x41},
    {0x00C1, 0x41},
    {0x00C2, 0x41},
    {0x00C3, 0x41},
    {0x00C4, 0x41},
    {0x00C5, 0x41},
    {0x00C6, 0x41},
    {0x00C7, 0x43},
    {0x00C8, 0x45},
    {0x00C9, 0x45},
    {0x00CA, 0x45},
    {0x00CB, 0x45},
    {0x00CC, 0x49},
    {0x00CD, 0x49},
    {0x00CE, 0x49},
    {0x00CF, 0x49},
    {0x00D0, 0x44},
    {0x00D1, 0x4E},
    {0x00D2, 0x4F},
    {0x00D3, 0x4F},
    {0x00D4, 0x4F},
    {0x00D5, 0x4F},
    {0x00D6, 0x4F},
    {0x00D8, 0x4F},
    {0x00D9, 0x55},
    {0x00DA, 0x55},
    {0x00DB, 0x55},
    {0x00DC, 0x55},
    {0x00DD, 0x59},
    {0x00DE, 0x54},
    {0x00DF, 0x73},
    {0x00E0, 0x61},
    {0x00E1, 0x61},
    {0x00E2, 0x61},
    {0x00E3, 0x61},
    {0x00E4, 0x61},
    {0x00E5, 0x61},
    {0x00E6, 0x61},
    {0x00E7, 0x63},
    {0x00E8, 0x65},
    {0x00E9, 0x65},
    {0x00EA, 0x65},
    {0x00EB, 0x65},
    {0x00EC, 0x69},
    {0x00ED, 0x69},
    {0x00EE, 0x69},
    {0x00EF, 0x69},
    {0x00F0, 0x64},
    {0x00F1, 0x6E},
    {0x00F2, 0x6F},
    {0x00F3, 0x6F},
    {0x00F4, 0x6F},
    {0x00F5, 0x6F},
    {0x00F6, 0x6F},
    {0x00F8, 0x6F},
    {0x00F9, 0x75},
    {0x00FA, 0x75},
    {0x00FB, 0x75},
    {0x00FC, 0x75},
    {0x00FD, 0x79},
    {0x00FE, 0x74},
    {0x00FF, 0x79},
    // glibc writes — as ― and ‾ as ~; Windows has no code for them.
    {0x2014, '?'},
    {0x2016, 0x8161},
    {0x203E, '?'},
    {0x2212, 0x817C},
    {0x301C, 0x8160},
    {0x3094, 0x8394},
}};

constexpr bool sortedByCharacter() {
    return std::is_sorted(kWindowsFit.begin(), kWindowsFit.end(),
                          [](const Fit& a, const Fit& b) { return a.character < b.character; });
}
static_assert(sortedByCharacter());

const Fit* windowsFit(char32_t c) {
    const auto it = std::lower_bound(kWindowsFit.begin(), kWindowsFit.end(), c,
                                     [](const Fit& f, char32_t v) { return f.character < v; });
    return (it != kWindowsFit.end() && it->character == c) ? &*it : nullptr;
}

// Single bytes glibc has no character for and Windows reads as these code points (and writes
// back): 0x80, 0xA0, 0xFD, 0xFE, 0xFF.
char32_t windowsSingle(unsigned char b) {
    switch (b) {
    case 0x80:
        return 0x0080;
    case 0xA0:
        return 0xF8F0;
    case 0xFD:
    case 0xFE:
    case 0xFF:
        return 0xF8F1 + (b - 0xFD);
    default:
        return 0;
    }
}

int windowsSingleByte(char32_t c) {
    if (c == 0x0080)
        return 0x80;
    if (c == 0xF8F0)
        return 0xA0;
    if (c >= 0xF8F1 && c <= 0xF8F3)
        return static_cast<int>(0xFD + (c - 0xF8F1));
    return -1;
}

constexpr char32_t kUnassigned = 0x30FB; // ・, what Windows reads for a code CP932 lacks

bool isAscii(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

void appendCode(QByteArray& out, quint16 code) {
    if (code > 0xFF)
        out.append(static_cast<char>(code >> 8));
    out.append(static_cast<char>(code & 0xFF));
}

QByteArray encode(const QString& text) {
    if (isAscii(text))
        return text.toLatin1();
    const QList<uint> ucs = text.toUcs4();
    QByteArray out;
    out.reserve(ucs.size() * 2);
    for (uint cp : ucs) {
        const auto c = static_cast<char32_t>(cp);
        if (c < 0x80) {
            out.append(static_cast<char>(c));
        } else if (const Fit* fit = windowsFit(c)) {
            appendCode(out, fit->code);
        } else if (const int single = windowsSingleByte(c); single >= 0) {
            out.append(static_cast<char>(single));
        } else if (!encodeOne(c, out)) {
            out.append('?');
        }
    }
    return out;
}

void appendChar(QString& out, char32_t c) {
    out.append(QString::fromUcs4(&c, 1));
}

} // namespace

bool isLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

QByteArray toCp932(const QString& text, bool* comesBack) {
    QByteArray out = encode(text);
    if (comesBack != nullptr)
        *comesBack = fromCp932(out) == text;
    return out;
}

QString fromCp932(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    // Plain ASCII reads as it is in CP932, which is what most fields hold.
    if (std::all_of(bytes.cbegin(), bytes.cend(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    QString out;
    out.reserve(bytes.size());
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    while (p < end) {
        const auto b = static_cast<unsigned char>(*p);
        if (b < 0x80) {
            out.append(QLatin1Char(static_cast<char>(b)));
            ++p;
            continue;
        }
        if (const char32_t single = windowsSingle(b); single != 0) {
            appendChar(out, single);
            ++p;
            continue;
        }
        const bool lead = isLeadByte(b);
        if (lead && p + 1 == end)
            break; // a lead byte without its second byte: Windows reads nothing for it
        // One character at a time, so that a code CP932 does not assign becomes one "・"
        // and the rest of the text is still read.
        const size_t len = lead ? 2 : 1;
        if (!decodeOne(p, len, out))
            appendChar(out, kUnassigned);
        p += len;
    }
    return out;
}

QString asStored(const QString& text) {
    return fromCp932(encode(text));
}

qsizetype cp932Length(const QString& text) {
    return encode(text).size();
}

bool fitsCp932(const QString& text) {
    return asStored(text) == text;
}

QByteArray truncateCp932(const QByteArray& bytes, qsizetype maxBytes) {
    if (bytes.size() <= maxBytes)
        return bytes;
    qsizetype i = 0;
    while (i < maxBytes) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const qsizetype len = isLeadByte(b) ? 2 : 1;
        if (i + len > maxBytes)
            break;
        i += len;
    }
    return bytes.left(i);
}

} // namespace TextCodec
