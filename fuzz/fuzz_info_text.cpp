// Information texts data{N}.txt: InfoText::decode and read over any bytes, then written back.

#include "FuzzSupport.h"
#include "InfoText.h"
#include "TextCodec.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    const QString text = InfoText::decode(bytes);
    // Lines end with "\n" inside the programs; the bytes hold no more line breaks than that.
    FUZZ_CHECK(!text.contains(QLatin1Char('\r')));
    FUZZ_CHECK(text.count(QLatin1Char('\n')) <= bytes.count('\r') + bytes.count('\n'));
    FUZZ_CHECK(text.size() <= bytes.size());

    const QString path = FuzzSupport::writeTemp("data1.txt", bytes);
    FUZZ_CHECK(InfoText::read(path) == text);

    // A text that CP932 holds is saved and loaded unchanged; any other is after one pass.
    const QString once = InfoText::decode(InfoText::encode(text));
    if (TextCodec::fitsCp932(text))
        FUZZ_CHECK(once == text);
    FUZZ_CHECK(InfoText::decode(InfoText::encode(once)) == once);
    FUZZ_CHECK(InfoText::encode(text).endsWith("\r\n"));

    FUZZ_CHECK(InfoText::write(path, text).ok);
    if (text.isEmpty()) {
        // A cleared field leaves no file behind.
        FUZZ_CHECK(!QFile::exists(path));
        FUZZ_CHECK(InfoText::read(path).isEmpty());
    } else {
        FUZZ_CHECK(FuzzSupport::readBack(path) == InfoText::encode(text));
        FUZZ_CHECK(InfoText::read(path) == once);
    }
    return 0;
}
