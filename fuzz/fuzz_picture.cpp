// Pictures by content: Picture::fromData and load over any bytes. The structure checks decide
// whether a JPEG, BMP, GIF, PNG or icon is complete before the decoder sees it; whatever they
// let through must decode to a real picture of a size the decoder may allocate.

#include "FuzzSupport.h"
#include "Picture.h"

#include <QImage>
#include <QImageReader>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    const QImage image = Picture::fromData(bytes);
    if (!image.isNull()) {
        FUZZ_CHECK(image.width() > 0 && image.height() > 0);
        FUZZ_CHECK(image.width() <= 32767 && image.height() <= 32767);
        FUZZ_CHECK(image.sizeInBytes() > 0);
        const qint64 limitMb = QImageReader::allocationLimit();
        FUZZ_CHECK(limitMb == 0 || image.sizeInBytes() <= limitMb << 20);
        FUZZ_CHECK(image.constBits() != nullptr);
    }
    // The name says nothing: the same picture under any name, or under none.
    for (const char* name : {"1.jpg", "Main"}) {
        const QImage loaded = Picture::load(FuzzSupport::writeTemp(name, bytes));
        FUZZ_CHECK(loaded.isNull() == image.isNull());
        FUZZ_CHECK(loaded == image);
    }
    return 0;
}
