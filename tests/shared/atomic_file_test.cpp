#include "AtomicFile.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstring>
#include <functional>

#include <gtest/gtest.h>

TEST(AtomicFile, WritesWholeOrNothing) {
    TestSupport::TempFolder tmp;
    const QString path = tmp.file(QStringLiteral("movie2.dat"));
    ASSERT_TRUE(AtomicFile::write(path, QByteArray("old contents")).ok);
    ASSERT_TRUE(AtomicFile::write(path, QByteArray("new")).ok);
    EXPECT_EQ(TestSupport::readBytes(path), QByteArray("new"));

    // A folder that does not exist: an error to show, and nothing created.
    const AtomicFile::Result missing =
        AtomicFile::write(tmp.file(QStringLiteral("no/such/file.ini")), QByteArray("x"));
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.error.isEmpty());
    EXPECT_FALSE(QDir(tmp.file(QStringLiteral("no"))).exists());

    // A read-only folder: the old file stays as it was, no temporary file is left.
    QFile::setPermissions(tmp.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool root = QFile(tmp.file(QStringLiteral("probe"))).open(QIODevice::WriteOnly);
    if (!root) {
        EXPECT_FALSE(AtomicFile::write(path, QByteArray("lost")).ok);
        EXPECT_EQ(TestSupport::readBytes(path), QByteArray("new"));
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{"movie2.dat"});
    }
    QFile::setPermissions(tmp.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(AtomicFile, CopyKeepsTheBytesAndAProgramsExecuteBits) {
    TestSupport::TempFolder tmp;
    const QString source = tmp.file(QStringLiteral("orvo"));
    QByteArray bytes(3 << 20, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    ASSERT_TRUE(TestSupport::writeBytes(source, bytes));
    const auto exec = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    ASSERT_TRUE(QFile::setPermissions(source, exec));
    const QString target = tmp.file(QStringLiteral("copy"));
    ASSERT_TRUE(AtomicFile::copy(source, target).ok);
    EXPECT_EQ(TestSupport::readBytes(target), bytes);
    EXPECT_TRUE(QFile::permissions(target) & QFileDevice::ExeOwner);

    EXPECT_FALSE(AtomicFile::copy(tmp.file(QStringLiteral("missing")), target).ok);
    EXPECT_EQ(TestSupport::readBytes(target), bytes);
}

namespace {

// Every entry of a folder, hidden ones too, but the small disk's filler.
QStringList entries(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                               QDir::NoDotAndDotDot | QDir::System);
    names.removeAll(QStringLiteral(".filler"));
    return names;
}

QByteArray pattern(qsizetype size) {
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 13 + 1);
    return bytes;
}

} // namespace

// Small writes wait in a buffer and fail only when flushed: every way of writing must see it.
TEST(AtomicFile, AFullDiskKeepsTheEarlierFileAndNamesTheCause) {
    TestSupport::TempFolder tmp;
    const QString source = tmp.file(QStringLiteral("source.bin"));
    ASSERT_TRUE(TestSupport::writeBytes(source, pattern(3 << 20)));
    const QString small = tmp.file(QStringLiteral("small.bin"));
    ASSERT_TRUE(TestSupport::writeBytes(small, pattern(100)));

    using Writer = std::function<AtomicFile::Result(const QString& target)>;
    const struct {
        const char* name;
        Writer write;
    } writers[] = {
        {"write, 45 bytes",
         [](const QString& t) { return AtomicFile::write(t, QByteArray(45, 'n')); }},
        {"write, 2 MiB", [](const QString& t) { return AtomicFile::write(t, pattern(2 << 20)); }},
        {"stream",
         [](const QString& t) {
             int blocks = 0;
             return AtomicFile::writeStream(t, [&](char* buffer, qint64 size) -> qint64 {
                 if (blocks++ == 3)
                     return 0;
                 std::memset(buffer, 's', size_t(size));
                 return size;
             });
         }},
        {"copy of 100 bytes", [&](const QString& t) { return AtomicFile::copy(small, t); }},
        {"copy of 3 MiB", [&](const QString& t) { return AtomicFile::copy(source, t); }},
        {"batch copy",
         [&](const QString& t) {
             AtomicFile::Batch batch;
             const AtomicFile::Result r = batch.copy(small, t);
             return r ? batch.commit() : r;
         }},
        {"batch write",
         [](const QString& t) {
             AtomicFile::Batch batch;
             const AtomicFile::Result r = batch.write(t, QByteArray(45, 'b'));
             return r ? batch.commit() : r;
         }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.name);
        TestSupport::SmallDisk disk(8 << 20);
        ASSERT_TRUE(disk.error().isEmpty()) << disk.error().toStdString();
        const QString target = disk.file(QStringLiteral("Movie.ini"));
        const QByteArray old = pattern(133);
        ASSERT_TRUE(AtomicFile::write(target, old).ok);
        ASSERT_TRUE(disk.fill());

        const AtomicFile::Result r = w.write(target);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QStringLiteral("ディスクの空きが足りません")))
            << r.error.toStdString();
        EXPECT_EQ(TestSupport::readBytes(target), old);
        EXPECT_EQ(entries(disk.path()), QStringList{QStringLiteral("Movie.ini")});

        // With room again the same write goes through.
        disk.unfill();
        EXPECT_TRUE(w.write(target).ok);
        EXPECT_NE(TestSupport::readBytes(target), old);
        EXPECT_EQ(entries(disk.path()), QStringList{QStringLiteral("Movie.ini")});
    }
}

TEST(AtomicFile, ABatchRenamesNothingBeforeItsCommit) {
    TestSupport::TempFolder tmp;
    const QString source = tmp.file(QStringLiteral("orvo"));
    ASSERT_TRUE(TestSupport::writeBytes(source, pattern(1 << 20)));
    ASSERT_TRUE(QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner));
    QDir().mkpath(tmp.file(QStringLiteral("disc/lib")));
    const QString player = tmp.file(QStringLiteral("disc/orvo"));
    const QString library = tmp.file(QStringLiteral("disc/lib/libone.so"));
    ASSERT_TRUE(AtomicFile::write(player, "old player").ok);
    {
        AtomicFile::Batch stopped;
        ASSERT_TRUE(stopped.copy(source, player).ok);
        ASSERT_TRUE(stopped.write(library, "library").ok);
        EXPECT_EQ(TestSupport::readBytes(player), QByteArray("old player"));
        EXPECT_FALSE(QFile::exists(library));
    } // never committed: as if the build had been stopped
    EXPECT_EQ(TestSupport::readBytes(player), QByteArray("old player"));
    EXPECT_EQ(entries(tmp.file(QStringLiteral("disc"))),
              (QStringList{QStringLiteral("lib"), QStringLiteral("orvo")}));
    EXPECT_TRUE(entries(tmp.file(QStringLiteral("disc/lib"))).isEmpty());

    AtomicFile::Batch batch;
    ASSERT_TRUE(batch.copy(source, player).ok);
    ASSERT_TRUE(batch.write(library, "library").ok);
    EXPECT_FALSE(batch.copy(tmp.file(QStringLiteral("missing")), player).ok);
    EXPECT_EQ(batch.pending(), 2);
    ASSERT_TRUE(batch.commit().ok);
    EXPECT_EQ(TestSupport::readBytes(player), pattern(1 << 20));
    EXPECT_TRUE(QFile::permissions(player) & QFileDevice::ExeOwner);
    EXPECT_EQ(TestSupport::readBytes(library), QByteArray("library"));
    EXPECT_EQ(entries(tmp.file(QStringLiteral("disc/lib"))), QStringList{"libone.so"});
}

// A save or build killed while it wrote leaves its temporary file; the next write in that
// folder removes it, and only it: another running writer's file stays.
TEST(AtomicFile, TemporaryFilesOfAStoppedRunGoAtTheNextWrite) {
    TestSupport::TempFolder tmp;
    // The process id of an ended process: one that ran and was waited for.
    QProcess probe;
    probe.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
    ASSERT_TRUE(probe.waitForFinished());
    const QByteArray deadPid = probe.readAllStandardOutput().trimmed();
    ASSERT_FALSE(deadPid.isEmpty());

    const QString stray = QStringLiteral(".bexel-%1-k9.tmp").arg(QString::fromLatin1(deadPid));
    const QString running = QStringLiteral(".bexel-1-k9.tmp"); // pid 1 runs
    const QString mine = QStringLiteral(".bexel-%1-k9.tmp").arg(QCoreApplication::applicationPid());
    for (const QString& name : {stray, running, mine, QStringLiteral(".bexel-notes.txt")})
        ASSERT_TRUE(TestSupport::writeBytes(tmp.file(name), "half a file"));

    ASSERT_TRUE(AtomicFile::write(tmp.file(QStringLiteral("data1.dat")), "parts").ok);
    EXPECT_EQ(entries(tmp.path()),
              (QStringList{QStringLiteral(".bexel-1-k9.tmp"), mine,
                           QStringLiteral(".bexel-notes.txt"), QStringLiteral("data1.dat")}));
}
