// Pictures from a disc count only when they are complete: a cut file shows nothing.
#include "FileUtil.h"
#include "Picture.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImageWriter>
#include <QPainter>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using TestSupport::TempFolder;

// A picture with detail everywhere, so that every part of the file holds pixels.
QImage sample(QSize size = QSize(160, 120)) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * y) % 256, (y * 11) % 256));
    return image;
}

QByteArray written(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(90);
    EXPECT_TRUE(writer.write(image)) << format << writer.errorString().toStdString();
    return bytes;
}

void le16(QByteArray& out, int v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}

// Qt writes no GIF: an animated one of two frames with 128 colours, each pixel one 8-bit code
// (a clear code every 100 pixels keeps the code width at 8 bits).
QByteArray gif(QSize size) {
    QByteArray out("GIF89a");
    le16(out, size.width());
    le16(out, size.height());
    out.append("\xF6\x00\x00", 3); // global table of 128 colours
    for (int i = 0; i < 128; ++i) {
        out.append(static_cast<char>(i * 2));
        out.append(static_cast<char>(255 - i * 2));
        out.append(static_cast<char>((i * 37) % 256));
    }
    out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (int frame = 0; frame < 2; ++frame) {
        out.append("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8); // a tenth of a second
        out.append('\x2C');
        le16(out, 0);
        le16(out, 0);
        le16(out, size.width());
        le16(out, size.height());
        out.append('\x00');
        out.append('\x07'); // code size
        QByteArray codes;
        const int pixels = size.width() * size.height();
        for (int i = 0; i < pixels; ++i) {
            if (i % 100 == 0)
                codes.append('\x80');
            codes.append(static_cast<char>((i * 13 + frame * 50) % 128));
        }
        codes.append('\x81'); // end of information
        for (qsizetype p = 0; p < codes.size(); p += 255) {
            const QByteArray block = codes.mid(p, 255);
            out.append(static_cast<char>(block.size()));
            out.append(block);
        }
        out.append('\x00');
    }
    out.append('\x3B');
    return out;
}

QByteArray cut(const QByteArray& bytes, double fraction) {
    return bytes.left(static_cast<qsizetype>(bytes.size() * fraction));
}

TEST(Picture, CompletePicturesLoadAndCutOnesShowNothing) {
    const QImage image = sample();
    struct Case {
        const char* format;
        QByteArray bytes;
        std::vector<double> cuts;
    };
    std::vector<Case> cases = {
        {"JPEG", written(image, "JPEG"), {0.5, 0.9, 0.99}},
        {"BMP", written(image, "BMP"), {1.0 / 3, 0.9, 0.999}},
        {"GIF", gif(image.size()), {0.5, 0.75, 0.9, 0.99}},
        {"PNG", written(image, "PNG"), {0.5, 0.9}},
    };
    if (QImageWriter::supportedImageFormats().contains("ico"))
        cases.push_back({"ICO", written(sample(QSize(64, 64)), "ICO"), {0.5, 0.9}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const QImage whole = Picture::fromData(c.bytes);
        EXPECT_FALSE(whole.isNull());
        EXPECT_EQ(whole.size(), c.format == std::string("ICO") ? QSize(64, 64) : image.size());
        for (double f : c.cuts)
            EXPECT_TRUE(Picture::fromData(cut(c.bytes, f)).isNull()) << f;
    }
}

// A thumbnail inside the JPEG's APP1 segment has an end marker of its own; the main picture
// cut short still counts as cut.
TEST(Picture, EndMarkerOfAnEmbeddedThumbnailDoesNotCount) {
    const QByteArray main = written(sample(), "JPEG");
    const QByteArray thumb = written(sample(QSize(16, 12)), "JPEG");
    const QByteArray payload = QByteArray("Exif\0\0", 6) + thumb;
    QByteArray app1("\xFF\xE1", 2);
    app1.append(static_cast<char>((payload.size() + 2) >> 8));
    app1.append(static_cast<char>((payload.size() + 2) & 0xFF));
    app1 += payload;
    const QByteArray withThumb = main.left(2) + app1 + main.mid(2);
    EXPECT_EQ(Picture::fromData(withThumb).size(), QSize(160, 120));
    EXPECT_TRUE(Picture::fromData(cut(withThumb, 0.9)).isNull());
    // Bytes after the end marker do not matter.
    EXPECT_FALSE(Picture::fromData(main + "trailing bytes").isNull());
}

// A BMP whose header claims 6000 × 4000 pixels and holds 64 bytes of them.
TEST(Picture, BmpHeaderClaimingMorePixelsThanTheFileHolds) {
    QByteArray bmp = written(sample(QSize(8, 8)), "BMP").left(54);
    auto put32 = [&bmp](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put32(18, 6000);
    put32(22, 4000);
    put32(34, 0);
    bmp += QByteArray(64, '\x40');
    put32(2, static_cast<quint32>(bmp.size()));
    EXPECT_TRUE(Picture::fromData(bmp).isNull());
}

TEST(Picture, OnlyRegularFilesOfTheKnownFormatsAreRead) {
    TempFolder tmp;
    const QString jpeg = tmp.file(QStringLiteral("Main"));
    ASSERT_TRUE(TestSupport::writeBytes(jpeg, written(sample(), "JPEG")));
    EXPECT_EQ(Picture::load(jpeg).size(), QSize(160, 120));
    const QString fifo = tmp.file(QStringLiteral("fifo.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_TRUE(Picture::load(fifo).isNull());
    const QString zero = tmp.file(QStringLiteral("zero.bmp"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    EXPECT_TRUE(Picture::load(zero).isNull());
    const QString big = tmp.file(QStringLiteral("big.jpg"));
    ASSERT_TRUE(TestSupport::writeBytes(big, written(sample(), "JPEG") +
                                                 QByteArray(FileUtil::PictureFileLimit, 0)));
    EXPECT_TRUE(Picture::load(big).isNull());
    EXPECT_TRUE(Picture::fromData(written(sample(), "PPM")).isNull());
}

} // namespace

// A run-length BMP of a few bytes whose header claims `width` × `height` pixels at 8 bits: its
// only code ends the picture.
namespace {

QByteArray claimingBmp(int width, int height) {
    const auto le32 = [](QByteArray& out, qint64 v) {
        le16(out, int(v & 0xFFFF));
        le16(out, int((v >> 16) & 0xFFFF));
    };
    QByteArray bmp("BM");
    le32(bmp, 64);          // file size
    le32(bmp, 0);           // reserved
    le32(bmp, 14 + 40 + 8); // pixels after the two colours
    le32(bmp, 40);
    le32(bmp, width);
    le32(bmp, height);
    le16(bmp, 1);
    le16(bmp, 8);
    le32(bmp, 1); // run-length coded, 8 bits
    le32(bmp, 0);
    le32(bmp, 2835);
    le32(bmp, 2835);
    le32(bmp, 2); // colours
    le32(bmp, 0);
    bmp += QByteArray::fromHex("00000000ffffff00"
                               "0001"); // black and white, then the end of the picture
    return bmp;
}

} // namespace

// A picture is held at most at the size its place shows it, and one whose decoding alone
// would take hundreds of megabytes is not decoded at all, whatever its few bytes claim.
TEST(Picture, APlaceLimitsWhatIsDecodedAndHeld) {
    const QSize thumbnail(256, 192);
    const QByteArray huge = claimingBmp(16384, 16384); // 2^28 pixels
    ASSERT_LT(huge.size(), 80);
    EXPECT_TRUE(Picture::fromData(huge, thumbnail).isNull());

    const struct {
        const char* label;
        QByteArray bytes;
        QSize most;
        Qt::AspectRatioMode mode;
        QSize expected;
    } cases[] = {
        {"run-length BMP, 4096 x 3072", claimingBmp(4096, 3072), thumbnail, Qt::IgnoreAspectRatio,
         thumbnail},
        {"JPEG, 2000 x 1500", written(sample(QSize(2000, 1500)), "JPEG"), thumbnail,
         Qt::IgnoreAspectRatio, thumbnail},
        {"PNG, wide", written(sample(QSize(1000, 100)), "PNG"), thumbnail, Qt::IgnoreAspectRatio,
         QSize(256, 100)},
        {"GIF within its place", gif(QSize(100, 80)), thumbnail, Qt::IgnoreAspectRatio,
         QSize(100, 80)},
        {"splash, in its shape", written(sample(QSize(1600, 400)), "JPEG"), QSize(800, 600),
         Qt::KeepAspectRatio, QSize(800, 200)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QImage image = Picture::fromData(c.bytes, c.most, c.mode);
        EXPECT_EQ(image.size(), c.expected);
    }
    // Without a place the picture is as large as it is.
    EXPECT_EQ(Picture::fromData(written(sample(QSize(2000, 1500)), "JPEG")).size(),
              QSize(2000, 1500));
}

// A run-length BMP whose codes end its first line early and stop before the last pixels: the
// pixels they skip show colour 0 of the picture's table, never what the memory held before.
TEST(Picture, RunLengthBmpSkippedPixelsAreColourZero) {
    // 4 × 2, 8 bits, four colours. Bottom line: two pixels of colour 1, then the end of the
    // line; top line: four of colour 2, then the end.
    const QByteArray bmp = QByteArray::fromHex(
        "424d4e0000000000000046000000280000000400000002000000010008000100000008000000130b0000"
        "130b000004000000000000000000ff0000ff0000ff000000ffffff000201000004020001");
    for (int round = 0; round < 3; ++round) { // the same whatever the memory held
        const QImage image = Picture::fromData(bmp);
        ASSERT_EQ(image.size(), QSize(4, 2));
        ASSERT_EQ(image.format(), QImage::Format_Indexed8);
        const int expected[2][4] = {{2, 2, 2, 2}, {1, 1, 0, 0}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(image.pixelIndex(x, y), expected[y][x]) << x << "," << y;
    }
}
