// The project catalogue: Catalogue::read and parseLine over any bytes.

#include "Catalogue.h"
#include "FuzzSupport.h"
#include "TextCodec.h"

namespace {

bool clean(const QString& field) {
    return !field.contains(QLatin1Char('"')) && !field.contains(QLatin1Char('\r')) &&
           !field.contains(QLatin1Char('\n'));
}

void checkLine(const QString& line) {
    const CatalogueRecord r = Catalogue::parseLine(line);
    for (const QString* f : {&r.title, &r.count, &r.folder}) {
        // Quotes are taken away; a field is never longer than the line.
        FUZZ_CHECK(!f->contains(QLatin1Char('"')));
        FUZZ_CHECK(f->size() <= line.size());
    }
    // Without quotes a line is plain comma separated text, each field trimmed.
    if (!line.contains(QLatin1Char('"'))) {
        const QStringList parts = line.split(QLatin1Char(','));
        FUZZ_CHECK(r.title == parts.value(0).trimmed());
        FUZZ_CHECK(r.count == parts.value(1).trimmed());
        FUZZ_CHECK(r.folder == parts.value(2).trimmed());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    const QString path = FuzzSupport::writeTemp("edit.dat", bytes);
    const QList<CatalogueRecord> records = Catalogue::read(path);

    // No more records than lines, none of them holding a line break or a quote.
    const QString text = TextCodec::fromCp932(bytes);
    FUZZ_CHECK(records.size() <= text.count(QLatin1Char('\r')) + text.count(QLatin1Char('\n')) + 1);
    for (const CatalogueRecord& r : records)
        FUZZ_CHECK(clean(r.title) && clean(r.count) && clean(r.folder));
    if (text.trimmed().isEmpty())
        FUZZ_CHECK(records.isEmpty());

    // Each line read alone gives the same record.
    const QStringList lines = QString(text)
                                  .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                  .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                                  .split(QLatin1Char('\n'));
    qsizetype next = 0;
    for (const QString& line : lines) {
        checkLine(line);
        if (line.trimmed().isEmpty())
            continue;
        FUZZ_CHECK(next < records.size());
        FUZZ_CHECK(records[next++] == Catalogue::parseLine(line));
    }
    FUZZ_CHECK(next == records.size());

    // The records whose fields can be stored are written and read back unchanged.
    QList<CatalogueRecord> storable;
    for (const CatalogueRecord& r : records) {
        if (Catalogue::storable(r.title) && Catalogue::storable(r.count) &&
            Catalogue::storable(r.folder))
            storable << r;
    }
    FUZZ_CHECK(Catalogue::write(path, storable));
    FUZZ_CHECK(Catalogue::read(path) == storable);
    return 0;
}
