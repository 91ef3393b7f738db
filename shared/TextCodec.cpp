#include "TextCodec.h"

#include <QList>

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace TextCodec {
namespace {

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

// The Windows table and glibc's CP932 table agree once these three are mapped.
QString normalise(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        switch (c.unicode()) {
        case 0x301C:
            c = QChar(0xFF5E);
            break; // 〜 → ～
        case 0x2212:
            c = QChar(0xFF0D);
            break; // − → －
        case 0x2016:
            c = QChar(0x2225);
            break; // ‖ → ∥
        default:
            break;
        }
    }
    return out;
}

} // namespace

bool isLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

QByteArray toCp932(const QString& text, bool* lossless) {
    if (lossless != nullptr)
        *lossless = true;
    if (text.isEmpty())
        return {};
    const iconv_t cd = encoder();
    const QString norm = normalise(text);
    const QList<uint> ucs = norm.toUcs4();
    QByteArray out;
    out.reserve(ucs.size() * 2);
    for (uint cp : ucs) {
        char in[4] = {static_cast<char>(cp & 0xFF), static_cast<char>((cp >> 8) & 0xFF),
                      static_cast<char>((cp >> 16) & 0xFF), static_cast<char>((cp >> 24) & 0xFF)};
        char buf[8];
        char* inPtr = in;
        size_t inLeft = sizeof in;
        char* outPtr = buf;
        size_t outLeft = sizeof buf;
        bool ok = false;
        if (cd != nullptr) {
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) &&
                 inLeft == 0;
        } else if (cp < 0x80) {
            buf[0] = static_cast<char>(cp);
            outPtr = buf + 1;
            ok = true;
        }
        if (ok) {
            out.append(buf, outPtr - buf);
        } else {
            out.append('?');
            if (lossless != nullptr)
                *lossless = false;
        }
    }
    return out;
}

QString fromCp932(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    // Plain ASCII reads as it is in CP932, which is what most fields hold.
    if (std::all_of(bytes.cbegin(), bytes.cend(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    const iconv_t cd = decoder();
    if (cd == nullptr)
        return QString::fromLatin1(bytes);
    QString out;
    out.reserve(bytes.size());
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    while (p < end) {
        // One character at a time, so that a byte CP932 has no character for becomes one
        // replacement character and the rest of the text is still read.
        const auto b = static_cast<unsigned char>(*p);
        size_t len = (isLeadByte(b) && p + 1 < end) ? 2 : 1;
        char* inPtr = const_cast<char*>(p);
        size_t inLeft = len;
        char buf[8];
        char* outPtr = buf;
        size_t outLeft = sizeof buf;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) ||
            inLeft != 0) {
            out.append(QChar(QChar::ReplacementCharacter));
        } else {
            out.append(
                QString::fromUtf16(reinterpret_cast<const char16_t*>(buf), (outPtr - buf) / 2));
        }
        p += len;
    }
    return out;
}

qsizetype cp932Length(const QString& text) {
    return toCp932(text).size();
}

bool fitsCp932(const QString& text) {
    bool lossless = true;
    toCp932(text, &lossless);
    return lossless;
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
