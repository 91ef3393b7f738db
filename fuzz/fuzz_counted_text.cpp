// CountedTextReader over any bytes. The first byte chooses the order of the reads (two bits
// per read, repeated), the rest is the data.

#include "CountedText.h"
#include "FuzzSupport.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const unsigned plan = data[0];
    const QByteArray bytes = FuzzSupport::bytes(data + 1, size - 1);
    CountedTextReader rd(bytes);

    for (int step = 0; step < 64; ++step) {
        const qsizetype before = rd.position();
        const bool failedBefore = rd.failed();
        FUZZ_CHECK(rd.atEnd() == (before >= bytes.size()));
        bool ok = false;
        qsizetype expected = before;
        switch ((plan >> (2 * (step % 4))) & 3U) {
        case 0:
        case 3: {
            QString text = QStringLiteral("unchanged");
            ok = rd.readText(text);
            if (ok) {
                const auto n =
                    static_cast<qsizetype>(static_cast<unsigned char>(bytes[before]) |
                                           (static_cast<unsigned char>(bytes[before + 1]) << 8));
                expected = before + 2 + n;
                // One character for each byte or pair of bytes; a lead byte at the very end,
                // with no second byte, is dropped.
                FUZZ_CHECK(text.size() <= n && 2 * text.size() + 1 >= n);
            } else {
                FUZZ_CHECK(text == QStringLiteral("unchanged"));
            }
            break;
        }
        case 1: {
            float value = 1.5f;
            ok = rd.readSingle(value);
            expected = before + (ok ? 4 : 0);
            if (!ok)
                FUZZ_CHECK(value == 1.5f);
            break;
        }
        case 2: {
            qint16 value = 7;
            ok = rd.readInt16(value);
            expected = before + (ok ? 2 : 0);
            if (!ok)
                FUZZ_CHECK(value == 7);
            break;
        }
        }
        // A read that fails moves nothing, and once one has failed all later ones fail.
        FUZZ_CHECK(rd.position() == expected);
        FUZZ_CHECK(rd.position() <= bytes.size());
        FUZZ_CHECK(rd.failed() == (failedBefore || !ok));
        if (failedBefore)
            FUZZ_CHECK(!ok);
    }
    return 0;
}
