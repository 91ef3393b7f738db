// The movie table: MovieTable::decode and readFile over any bytes.

#include "FuzzSupport.h"
#include "MovieTable.h"

#include <bit>
#include <limits>

namespace {

// Records compared with the time as bits, so that a NaN from the file equals itself.
bool same(const MovieRecord& a, const MovieRecord& b) {
    return a.title == b.title && std::bit_cast<quint32>(a.time) == std::bit_cast<quint32>(b.time) &&
           a.size == b.size && a.spare1 == b.spare1 && a.spare2 == b.spare2 &&
           a.discPath == b.discPath && a.source == b.source;
}

bool startsWith(const QList<MovieRecord>& all, const QList<MovieRecord>& part) {
    if (part.size() > all.size())
        return false;
    for (qsizetype i = 0; i < part.size(); ++i) {
        if (!same(all[i], part[i]))
            return false;
    }
    return true;
}

bool sameList(const QList<MovieRecord>& a, const QList<MovieRecord>& b) {
    return a.size() == b.size() && startsWith(a, b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = FuzzSupport::bytes(data, size);

    // Every complete record there is; each takes at least 16 bytes.
    const QList<MovieRecord> all = MovieTable::decode(bytes, std::numeric_limits<int>::max());
    FUZZ_CHECK(all.size() * 16 <= bytes.size());

    for (int count :
         {std::numeric_limits<int>::min(), -1, 0, 1, 2, 70, MovieTable::RecordCount, 100}) {
        const QList<MovieRecord> got = MovieTable::decode(bytes, count);
        FUZZ_CHECK(got.size() <= qMax(count, 0));
        FUZZ_CHECK(got.size() == qMin<qsizetype>(qMax(count, 0), all.size()));
        FUZZ_CHECK(startsWith(all, got));
    }

    const QList<MovieRecord> table = MovieTable::decode(bytes);
    const QString path = FuzzSupport::writeTemp("movie2.dat", bytes);
    FUZZ_CHECK(sameList(MovieTable::readFile(path), table));

    // Written back, the table always has 71 records; after one pass through the writer the
    // texts are what CP932 holds and stay the same on every further pass.
    const QList<MovieRecord> once = MovieTable::decode(MovieTable::encode(table));
    FUZZ_CHECK(once.size() == MovieTable::RecordCount);
    const QList<MovieRecord> twice = MovieTable::decode(MovieTable::encode(once));
    FUZZ_CHECK(sameList(once, twice));
    for (qsizetype i = table.size(); i < once.size(); ++i)
        FUZZ_CHECK(same(once[i], MovieRecord{}));

    // writeFile keeps what lies after the 71 records of a longer file.
    FUZZ_CHECK(MovieTable::writeFile(path, table));
    const QByteArray written = FuzzSupport::readBack(path);
    const QByteArray encoded = MovieTable::encode(table);
    FUZZ_CHECK(written.startsWith(encoded));
    FUZZ_CHECK(written.size() == qMax(encoded.size(), bytes.size()));
    FUZZ_CHECK(written.mid(encoded.size()) == bytes.mid(encoded.size()));
    return 0;
}
