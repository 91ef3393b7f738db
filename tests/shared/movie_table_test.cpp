#include "MovieTable.h"
#include "PartFile.h"
#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

MovieRecord knownMovie() {
    MovieRecord r;
    r.title = QStringLiteral("Trip");
    r.time = 95.5f;
    r.size = QStringLiteral("640ｘ480");
    r.discPath = QStringLiteral("movie\\trip.avi");
    r.source = QStringLiteral("/home/u/trip.avi");
    return r;
}

TEST(MovieTable, RecordBytesAreCountedTextsAndASingle) {
    const QByteArray expected = QByteArray("\x04\x00Trip", 6) + QByteArray("\x00\x00\xbf\x42", 4) +
                                QByteArray("\x08\x00"
                                           "640\x82\x98"
                                           "480",
                                           10) +
                                QByteArray("\x00\x00\x00\x00", 4) +
                                QByteArray("\x0e\x00movie\\trip.avi", 16) +
                                QByteArray("\x10\x00/home/u/trip.avi", 18);
    EXPECT_EQ(MovieTable::encodeRecord(knownMovie()), expected);
    EXPECT_EQ(MovieTable::encodeRecord(MovieRecord{}), QByteArray(16, '\0'));
}

TEST(MovieTable, TwoMoviesGiveSixtyNineEmptyRecordsAndRoundTrip) {
    QList<MovieRecord> records{MovieRecord{}, knownMovie(), knownMovie()};
    records[2].title = QStringLiteral("日本の旅");
    const QByteArray bytes = MovieTable::encode(records);
    EXPECT_EQ(bytes.size(), 16 * 69 + MovieTable::encodeRecord(records[1]).size() +
                                MovieTable::encodeRecord(records[2]).size());
    const QList<MovieRecord> back = MovieTable::decode(bytes);
    ASSERT_EQ(back.size(), MovieTable::RecordCount);
    EXPECT_EQ(back[1], records[1]);
    EXPECT_EQ(back[2], records[2]);
    EXPECT_EQ(back[70], MovieRecord{});
}

TEST(MovieTable, ShortDataGivesTheCompleteRecordsOnly) {
    const QList<MovieRecord> records{MovieRecord{}, knownMovie(), knownMovie()};
    const QByteArray bytes = MovieTable::encode(records);
    const qsizetype cut = 16 + MovieTable::encodeRecord(knownMovie()).size() + 5;
    const QList<MovieRecord> back = MovieTable::decode(bytes.left(cut));
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[1], knownMovie());
    EXPECT_TRUE(MovieTable::decode(QByteArray()).isEmpty());
    EXPECT_EQ(MovieTable::decode(bytes, 3).size(), 3);
}

TEST(MovieTable, WriteKeepsTheTailOfALongerOldFileAndIsRepeatable) {
    TestSupport::TempFolder tmp;
    const QString path = tmp.file(QStringLiteral("movie2.dat"));
    const QByteArray tail("OLD-TAIL-BYTES");
    const QList<MovieRecord> records{MovieRecord{}, knownMovie()};
    const QByteArray fresh = MovieTable::encode(records);
    ASSERT_TRUE(TestSupport::writeBytes(path, QByteArray(fresh.size(), 'x') + tail));

    ASSERT_TRUE(MovieTable::writeFile(path, records));
    const QByteArray first = TestSupport::readBytes(path);
    EXPECT_EQ(first, fresh + tail);
    ASSERT_TRUE(MovieTable::writeFile(path, records));
    EXPECT_EQ(TestSupport::readBytes(path), first);
}

TEST(MovieTable, WriteIntoAMissingFolderFailsAndCreatesNothing) {
    TestSupport::TempFolder tmp;
    const QString path = tmp.file(QStringLiteral("data/movie2.dat"));
    EXPECT_FALSE(MovieTable::writeFile(path, {}));
    EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("data"))));
}

// A pipe would block the player before any window; a device never ends. Neither is read, and a
// regular file is read no further than its records can reach.
TEST(MovieTable, RecordFilesAreReadOnlyFromRegularFiles) {
    TestSupport::TempFolder tmp;
    const QString fifo = tmp.file(QStringLiteral("movie2.dat"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = tmp.file(QStringLiteral("data1.dat"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    for (const QString& path : {fifo, zero}) {
        EXPECT_TRUE(MovieTable::readFile(path, MovieTable::RecordCount).isEmpty());
        EXPECT_TRUE(PartFile::readFile(path).isEmpty());
    }
    const QString table = tmp.file(QStringLiteral("table.dat"));
    const QList<MovieRecord> records{MovieRecord{}, knownMovie()};
    ASSERT_TRUE(TestSupport::writeBytes(table, MovieTable::encode(records) + "tail"));
    const QList<MovieRecord> read = MovieTable::readFile(table, 2);
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[1].discPath, knownMovie().discPath);
}

} // namespace
