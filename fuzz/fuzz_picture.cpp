// Pictures by content: Picture::fromData and load over any bytes, also for a place. The structure
// checks decide whether a JPEG, BMP, GIF, PNG or icon is complete before the decoder sees it;
// whatever they let through must decode to a real picture of a size the decoder may allocate.

#include "FuzzSupport.h"
#include "Picture.h"

#include <QImage>
#include <QImageReader>

namespace {

// A run-length coded BMP (compression 1 or 2 in a header of 40 bytes or more). Qt's decoder
// leaves the pixels its codes skip (a line ended early, a move, an early end of the picture)
// as the memory held, so two loads of one such file agree only where the codes set pixels.
bool runLengthBmp(const QByteArray& b) {
    auto le32 = [&b](qsizetype at) {
        quint32 v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(b[at + i]);
        return v;
    };
    return b.size() >= 34 && b.startsWith("BM") && le32(14) >= 40 &&
           (le32(30) == 1 || le32(30) == 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    const QImage image = Picture::fromData(bytes);
    if (!image.isNull()) {
        FUZZ_CHECK(image.width() > 0 && image.height() > 0);
        FUZZ_CHECK(image.sizeInBytes() > 0);
        const qint64 limitMb = QImageReader::allocationLimit();
        FUZZ_CHECK(limitMb == 0 || image.sizeInBytes() <= limitMb << 20);
        FUZZ_CHECK(image.constBits() != nullptr);
    }
    // The name says nothing: the same picture under any name, or under none. Compared as drawn:
    // a BMP's pixels may index past its colour table, which QImage's own comparison reads
    // beyond; drawing takes such an index as no colour.
    const QImage drawn = image.convertToFormat(QImage::Format_ARGB32);
    const bool sameEveryPixel = !runLengthBmp(bytes);
    for (const char* name : {"1.jpg", "Main"}) {
        const QImage loaded = Picture::load(FuzzSupport::writeTemp(name, bytes));
        FUZZ_CHECK(loaded.isNull() == image.isNull());
        FUZZ_CHECK(loaded.size() == image.size());
        if (sameEveryPixel)
            FUZZ_CHECK(loaded.convertToFormat(QImage::Format_ARGB32) == drawn);
    }
    // For a place: never larger than it, and nothing where the whole picture shows nothing.
    const QSize place(256, 192);
    const QImage placed = Picture::fromData(bytes, place);
    FUZZ_CHECK(placed.isNull() ||
               (placed.width() <= place.width() && placed.height() <= place.height()));
    FUZZ_CHECK(!image.isNull() || placed.isNull());
    return 0;
}
