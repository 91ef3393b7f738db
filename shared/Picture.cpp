#include "Picture.h"

#include "FileUtil.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace Picture {
namespace {

// The decoders fill what a cut file lacks (grey for JPEG, black for BMP) or give the frames
// they got (GIF) without an error, so completeness is checked on the file's structure.
class Bytes {
public:
    explicit Bytes(const QByteArray& data) : m_data(data) {}
    qint64 size() const { return m_data.size(); }
    bool has(qint64 pos, qint64 count) const {
        return pos >= 0 && count >= 0 && pos <= size() && count <= size() - pos;
    }
    unsigned at(qint64 pos) const { return static_cast<unsigned char>(m_data[pos]); }
    unsigned le16(qint64 pos) const { return at(pos) | (at(pos + 1) << 8); }
    quint32 le32(qint64 pos) const { return le16(pos) | (quint32(le16(pos + 2)) << 16); }
    unsigned be16(qint64 pos) const { return (at(pos) << 8) | at(pos + 1); }
    quint32 be32(qint64 pos) const { return (quint32(be16(pos)) << 16) | be16(pos + 2); }
    const char* data() const { return m_data.constData(); }
    // The next 0xFF at or after pos, or -1.
    qint64 nextFF(qint64 pos) const { return m_data.indexOf('\xFF', pos); }

private:
    const QByteArray& m_data;
};

// Segments up to the end marker (EOI); the coded data after each scan header runs to the next
// marker. An embedded thumbnail sits inside an APP segment and is skipped with it.
bool completeJpeg(const Bytes& b) {
    qint64 pos = 2;
    for (;;) {
        // Stray bytes before a marker are skipped, as the decoder skips them.
        pos = b.nextFF(pos);
        if (pos < 0)
            return false;
        while (b.has(pos, 1) && b.at(pos) == 0xFF)
            ++pos;
        if (!b.has(pos, 1))
            return false;
        const unsigned marker = b.at(pos++);
        if (marker == 0xD9)
            return true;
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (!b.has(pos, 2))
            return false;
        const unsigned length = b.be16(pos);
        if (length < 2 || !b.has(pos, length))
            return false;
        pos += length;
        if (marker != 0xDA)
            continue;
        // Coded data: 0xFF is followed by 0x00 (a data byte) or a restart marker inside it.
        for (;;) {
            pos = b.nextFF(pos);
            if (pos < 0)
                return false;
            if (!b.has(pos, 2))
                return false;
            const unsigned next = b.at(pos + 1);
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                pos += 2;
                continue;
            }
            if (next == 0xFF) {
                ++pos;
                continue;
            }
            break;
        }
    }
}

// Run-length coded pixels up to their end-of-bitmap code.
bool completeBmpRle(const Bytes& b, qint64 pos, bool fourBit) {
    for (;;) {
        if (!b.has(pos, 2))
            return false;
        const unsigned count = b.at(pos);
        const unsigned code = b.at(pos + 1);
        pos += 2;
        if (count != 0 || code == 0)
            continue; // a run, or the end of a line
        if (code == 1)
            return true;
        if (code == 2) {
            pos += 2; // a move
            continue;
        }
        qint64 bytes = fourBit ? (code + 1) / 2 : code; // pixels as they stand
        pos += bytes + (bytes & 1);
    }
}

// Every byte of pixels the header describes is in the file.
bool completeBmp(const Bytes& b) {
    if (!b.has(0, 18))
        return false;
    const qint64 offset = b.le32(10);
    const quint32 header = b.le32(14);
    qint64 width = 0;
    qint64 height = 0;
    unsigned bits = 0;
    quint32 compression = 0;
    quint32 imageSize = 0;
    if (header == 12) {
        if (!b.has(14, 12))
            return false;
        width = b.le16(18);
        height = b.le16(20);
        bits = b.le16(24);
    } else if (header >= 40) {
        if (!b.has(14, 40))
            return false;
        width = static_cast<qint32>(b.le32(18));
        height = static_cast<qint32>(b.le32(22));
        bits = b.le16(28);
        compression = b.le32(30);
        imageSize = b.le32(34);
    } else {
        return false;
    }
    if (width <= 0 || height == 0 || bits == 0 || bits > 32 || offset < 14 + qint64(header))
        return false;
    if (height < 0)
        height = -height;
    switch (compression) {
    case 0: // plain
    case 3: // bit fields
    case 6: {
        const qint64 stride = (width * bits + 31) / 32 * 4;
        // By division: the product of a width and a height near 2^31 does not fit.
        return b.has(offset, 0) && height <= (b.size() - offset) / stride;
    }
    case 1:
    case 2:
        return (imageSize == 0 || b.has(offset, imageSize)) &&
               completeBmpRle(b, offset, compression == 2);
    default:
        return false;
    }
}

// Blocks up to the trailer 0x3B, with at least one picture among them.
bool completeGif(const Bytes& b) {
    auto skipColourTable = [](unsigned flags) {
        return (flags & 0x80) ? 3 << ((flags & 7) + 1) : 0;
    };
    auto skipSubBlocks = [&b](qint64& pos) {
        for (;;) {
            if (!b.has(pos, 1))
                return false;
            const unsigned size = b.at(pos++);
            if (size == 0)
                return true;
            pos += size;
        }
    };
    if (!b.has(0, 13))
        return false;
    qint64 pos = 13 + skipColourTable(b.at(10));
    bool picture = false;
    for (;;) {
        if (!b.has(pos, 1))
            return false;
        const unsigned block = b.at(pos++);
        if (block == 0x3B)
            return picture;
        if (block == 0x21) {
            ++pos; // the extension's label
            if (!skipSubBlocks(pos))
                return false;
        } else if (block == 0x2C) {
            if (!b.has(pos, 9))
                return false;
            pos += 9 + skipColourTable(b.at(pos + 8)) + 1; // descriptor, colours, code size
            if (!skipSubBlocks(pos))
                return false;
            picture = true;
        } else {
            return false;
        }
    }
}

// Chunks up to IEND.
bool completePng(const Bytes& b) {
    qint64 pos = 8;
    for (;;) {
        if (!b.has(pos, 12))
            return false;
        const qint64 length = b.be32(pos);
        if (!b.has(pos, 12 + length))
            return false;
        if (std::memcmp(b.data() + pos + 4, "IEND", 4) == 0)
            return true;
        pos += 12 + length;
    }
}

// Every picture the directory lists is in the file.
bool completeIcon(const Bytes& b) {
    if (!b.has(0, 6))
        return false;
    const unsigned count = b.le16(4);
    if (count == 0 || !b.has(6, 16 * qint64(count)))
        return false;
    for (unsigned i = 0; i < count; ++i) {
        const qint64 entry = 6 + 16 * qint64(i);
        if (!b.has(b.le32(entry + 12), b.le32(entry + 8)))
            return false;
    }
    return true;
}

// The size of a run-length BMP (compression 1 or 2), or an invalid size for any other.
QSize runLengthBmpSize(const Bytes& b) {
    if (!b.has(0, 54) || b.le32(14) < 40)
        return {};
    const quint32 compression = b.le32(30);
    if (compression != 1 && compression != 2)
        return {};
    const qint64 width = static_cast<qint32>(b.le32(18));
    const qint64 height = std::abs(static_cast<qint64>(static_cast<qint32>(b.le32(22))));
    // Within the readers' own allocation limit, which this picture made here would pass by:
    // one byte a pixel, each line whole 32-bit words.
    const qint64 limitMb = QImageReader::allocationLimit();
    const qint64 limit = limitMb > 0 ? limitMb << 20 : qint64(1) << 28;
    if (width <= 0 || height <= 0 || width > limit || (width + 3) / 4 * 4 > limit / height)
        return {};
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

bool complete(const QByteArray& format, const QByteArray& data) {
    const Bytes b(data);
    if (format == "jpeg" || format == "jpg")
        return completeJpeg(b);
    if (format == "bmp")
        return completeBmp(b);
    if (format == "gif")
        return completeGif(b);
    if (format == "png")
        return completePng(b);
    if (format == "ico" || format == "cur")
        return completeIcon(b);
    return false; // no other format is read from a disc
}

// `size` fitted into a place of at most `most` pixels.
QSize fitted(QSize size, QSize most, Qt::AspectRatioMode mode) {
    if (size.width() <= most.width() && size.height() <= most.height())
        return size;
    const QSize fit =
        mode == Qt::KeepAspectRatio ? size.scaled(most, Qt::KeepAspectRatio) : size.boundedTo(most);
    return fit.expandedTo(QSize(1, 1));
}

// Sets the reader up for a place of at most `most` pixels, from the size the header gives;
// false when the picture is too large to decode at all.
bool fitPlace(QImageReader& reader, const Bytes& b, QSize most, Qt::AspectRatioMode mode) {
    // A BMP stored from the top down gives a negative height.
    QSize size(std::abs(reader.size().width()), std::abs(reader.size().height()));
    // A GIF is decoded onto its logical screen, which the reader's size does not tell.
    if (reader.format().toLower() == "gif" && b.has(6, 4))
        size = size.expandedTo(QSize(int(b.le16(6)), int(b.le16(8))));
    if (!size.isValid())
        return true; // no size before decoding: the reader's own allocation limit holds
    const QSize fit = fitted(size, most, mode);
    qint64 decoded = qint64(size.width()) * size.height();
    if (fit != size && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        // The JPEG decoder makes a half, a quarter or an eighth of each side directly.
        int fraction = 1;
        while (fraction < 8 && size.width() / (2 * fraction) >= fit.width() &&
               size.height() / (2 * fraction) >= fit.height())
            fraction *= 2;
        decoded /= qint64(fraction) * fraction;
    }
    if (decoded > DecodePixels)
        return false;
    if (fit != size && reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(fit);
    return true;
}

QImage decode(QImageReader& reader, const QByteArray& format, const QByteArray& data) {
    // The codes of a run-length BMP may skip pixels (a line ended early, a move), which the
    // reader leaves as it found them: they start as colour 0, as the format means, not as
    // whatever the memory held.
    const QSize runLength = format == "bmp" ? runLengthBmpSize(Bytes(data)) : QSize();
    if (runLength.isValid()) {
        QImage image(runLength, QImage::Format_Indexed8);
        if (image.isNull())
            return {};
        image.fill(0);
        return reader.read(&image) ? image : QImage();
    }
    return reader.read();
}

} // namespace

QImage fromData(const QByteArray& bytes) {
    return fromData(bytes, QSize());
}

QImage fromData(const QByteArray& bytes, QSize most, Qt::AspectRatioMode mode) {
    QByteArray data = bytes;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const QByteArray format = reader.format().toLower();
    if (!complete(format, data))
        return {};
    if (most.isValid() && !fitPlace(reader, Bytes(data), most, mode))
        return {};
    QImage image = decode(reader, format, data);
    // Scaled here where the decoder cannot, and wherever the header said less than it made.
    if (most.isValid() && !image.isNull()) {
        const QSize fit = fitted(image.size(), most, mode);
        if (fit != image.size())
            image = image.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

QImage load(const QString& path) {
    return load(path, QSize());
}

QImage load(const QString& path, QSize most, Qt::AspectRatioMode mode) {
    const std::optional<QByteArray> bytes =
        FileUtil::readRegularFile(path, FileUtil::PictureFileLimit);
    return bytes ? fromData(*bytes, most, mode) : QImage();
}

} // namespace Picture
