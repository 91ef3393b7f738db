// TextCodec::fromCp932 (with truncateCp932 and the way back through toCp932) over any bytes.

#include "FuzzSupport.h"
#include "TextCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    const QString text = TextCodec::fromCp932(bytes);

    // One UTF-16 character for each single byte or lead byte with its second byte; ASCII
    // stays what it is.
    qsizetype chars = 0;
    for (qsizetype i = 0; i < bytes.size(); ++chars) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const bool pair = TextCodec::isLeadByte(b) && i + 1 < bytes.size();
        if (TextCodec::isLeadByte(b) && !pair)
            break; // a lead byte at the end, without its second byte, reads as nothing
        FUZZ_CHECK(chars < text.size());
        if (b < 0x80)
            FUZZ_CHECK(text[chars] == QChar(b));
        FUZZ_CHECK(!text[chars].isSurrogate());
        i += pair ? 2 : 1;
    }
    FUZZ_CHECK(chars == text.size());

    // A cut never splits a character, so it decodes to the start of the whole text.
    for (qsizetype max : {qsizetype(0), qsizetype(1), bytes.size() / 2, bytes.size() - 1}) {
        const QByteArray cut = TextCodec::truncateCp932(bytes, max);
        FUZZ_CHECK(cut.size() <= qMax<qsizetype>(max, 0));
        FUZZ_CHECK(bytes.startsWith(cut));
        FUZZ_CHECK(text.startsWith(TextCodec::fromCp932(cut)));
    }

    // Back to CP932: at most two bytes a character. Text that went through losslessly reads
    // back as it was; what comes out holds only text CP932 keeps, unchanged by more passes.
    bool lossless = false;
    const QByteArray again = TextCodec::toCp932(text, &lossless);
    FUZZ_CHECK(again.size() <= 2 * text.size());
    FUZZ_CHECK(TextCodec::cp932Length(text) == again.size());
    const QString once = TextCodec::fromCp932(again);
    if (lossless)
        FUZZ_CHECK(once == text);
    FUZZ_CHECK(TextCodec::fitsCp932(once));
    FUZZ_CHECK(TextCodec::fromCp932(TextCodec::toCp932(once)) == once);
    return 0;
}
