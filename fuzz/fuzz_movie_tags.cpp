// The clip's tags inside an MP4, MOV or AVI file: MovieInfo::readTags over any bytes, from a
// buffer and from a file.

#include "FuzzSupport.h"
#include "MovieInfo.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    QBuffer buffer;
    buffer.setData(bytes);
    FUZZ_CHECK(buffer.open(QIODevice::ReadOnly));
    const MovieInfo::Tags tags = MovieInfo::readTags(buffer);
    for (const QString* text : {&tags.title, &tags.author, &tags.copyright, &tags.description}) {
        // A text ends before a NUL and holds no more characters than the bytes it was read
        // from, at most the limit of them.
        FUZZ_CHECK(!text->contains(QChar(0)));
        FUZZ_CHECK(text->size() <= MovieInfo::TagTextLimit);
        FUZZ_CHECK(text->size() <= bytes.size());
    }
    // The player hands the reader a file name: the file gives the same.
    FUZZ_CHECK(MovieInfo::readTags(FuzzSupport::writeTemp("clip.mp4", bytes)) == tags);
    return 0;
}
