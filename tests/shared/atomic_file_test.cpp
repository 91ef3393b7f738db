#include "AtomicFile.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>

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
