#include "BurnFixtures.h"
#include "Commands.h"
#include "DiscBurner.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace {

using BurnFixtures::makeImage;
using DiscBurner::Result;

QString stdio(const QString& path) {
    return QStringLiteral("stdio:") + path;
}

TEST(DiscBurner, BurnsAnImageToAFileDriveAndVerifiesIt) {
    TestSupport::TempFolder tmp;
    const QByteArray image = makeImage(tmp.file(QStringLiteral("disc.iso")), 300);
    const QString target = tmp.file(QStringLiteral("ディスク.iso"));

    const DiscBurner::Medium medium = DiscBurner::inspect(stdio(target));
    EXPECT_TRUE(medium.error.isEmpty()) << medium.error.toStdString();
    EXPECT_TRUE(medium.present);
    EXPECT_TRUE(medium.writable);
    EXPECT_TRUE(medium.readable);
    EXPECT_GE(medium.freeSectors, 300);
    EXPECT_EQ(medium.type, QStringLiteral("stdio file"));

    QList<int> phases;
    qint64 written = 0;
    qint64 verified = 0;
    const Result r = DiscBurner::burn(tmp.file(QStringLiteral("disc.iso")), stdio(target), {},
                                      [&](int phase, qint64 done, qint64 total) {
                                          EXPECT_EQ(total, image.size());
                                          EXPECT_LE(done, total);
                                          if (phases.isEmpty() || phases.last() != phase)
                                              phases.append(phase);
                                          (phase == DiscBurner::Writing ? written : verified) =
                                              done;
                                      });
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.failure, Result::None);
    EXPECT_TRUE(r.message.contains(QStringLiteral("300 セクター"))) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(QStringLiteral("確かめました"))) << r.message.toStdString();
    EXPECT_EQ(TestSupport::readBytes(target), image);
    EXPECT_EQ(phases, (QList<int>{DiscBurner::Writing, DiscBurner::Verifying}));
    EXPECT_EQ(written, image.size());
    EXPECT_EQ(verified, image.size());
}

// The image's last sector need not be whole: it is padded on the medium and compared as far
// as the image goes.
TEST(DiscBurner, AnImageEndingInPartOfASectorIsPaddedAndVerified) {
    TestSupport::TempFolder tmp;
    const QByteArray image = makeImage(tmp.file(QStringLiteral("disc.iso")), 20).chopped(100);
    TestSupport::writeBytes(tmp.file(QStringLiteral("disc.iso")), image);
    const QString target = tmp.file(QStringLiteral("out.iso"));
    const Result r = DiscBurner::burn(tmp.file(QStringLiteral("disc.iso")), stdio(target), {});
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    const QByteArray written = TestSupport::readBytes(target);
    EXPECT_EQ(written.size(), 20 * 2048);
    EXPECT_EQ(written.left(image.size()), image);
    EXPECT_EQ(written.mid(image.size()), QByteArray(100, '\0'));
}

// Every refusal comes before anything is written, and says why in the user's words.
TEST(DiscBurner, RefusesWhatCannotBeBurntAndWritesNothing) {
    TestSupport::TempFolder tmp;
    const QString imagePath = tmp.file(QStringLiteral("disc.iso"));
    makeImage(imagePath, 64);
    QDir(tmp.path()).mkdir(QStringLiteral("small"));
    // A file that can only be read, as a drive: a medium that is already written.
    QFile readOnly(tmp.file(QStringLiteral("written.iso")));
    TestSupport::writeBytes(readOnly.fileName(), "data");
    ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));

    struct Case {
        const char* what;
        QString image;
        QString address;
        Result::Failure failure;
        QStringList says;
        QString target; // must not appear
    };
    const QString missingFolder = tmp.file(QStringLiteral("no-such-folder/disc.iso"));
    const QString small = tmp.file(QStringLiteral("small/disc.iso"));
    // Files that are no ISO 9660 image: a short text, and sectors enough without the descriptor.
    const QString text = tmp.file(QStringLiteral("notes.txt"));
    TestSupport::writeBytes(text, "hello");
    const QString other = tmp.file(QStringLiteral("other.img"));
    QByteArray otherBytes = makeImage(other, 64);
    otherBytes.replace(16 * 2048 + 1, 5, "XXXXX");
    TestSupport::writeBytes(other, otherBytes);
    const QList<Case> cases = {
        {"a text file",
         text,
         stdio(tmp.file(QStringLiteral("t.iso"))),
         Result::BadImage,
         {QStringLiteral("ISO 9660"), text},
         tmp.file(QStringLiteral("t.iso"))},
        {"sectors without the volume descriptor",
         other,
         stdio(tmp.file(QStringLiteral("o.iso"))),
         Result::BadImage,
         {QStringLiteral("ISO 9660")},
         tmp.file(QStringLiteral("o.iso"))},
        {"no image",
         tmp.file(QStringLiteral("none.iso")),
         stdio(tmp.file(QStringLiteral("a.iso"))),
         Result::BadImage,
         {QStringLiteral("読み込めません")},
         tmp.file(QStringLiteral("a.iso"))},
        {"no drive at a file address",
         imagePath,
         stdio(missingFolder),
         Result::NoDrive,
         {QStringLiteral("ドライブ"), QStringLiteral("見つかりません")},
         missingFolder},
        {"no drive at a device address",
         imagePath,
         QStringLiteral("/dev/bexel-no-such-drive"),
         Result::NoDrive,
         {QStringLiteral("/dev/bexel-no-such-drive")},
         {}},
        {"no medium",
         imagePath,
         QStringLiteral("stdio:"),
         Result::NoMedium,
         {QStringLiteral("ディスクが入っていません")},
         {}},
        {"a written medium",
         imagePath,
         stdio(QStringLiteral("/dev/fd/%1").arg(readOnly.handle())),
         Result::NotWritable,
         {QStringLiteral("書き込めません")},
         {}},
        {"too small a medium",
         imagePath,
         stdio(small),
         Result::TooSmall,
         {QStringLiteral("足りません"), QStringLiteral("イメージ：64 セクター"),
          QStringLiteral("空き：10 セクター")},
         small},
    };
    const BurnFixtures::FreeSpaceLimit limit(tmp.file(QStringLiteral("small")), 10 * 2048);
    EXPECT_EQ(DiscBurner::inspect(stdio(small)).freeSectors, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool progressed = false;
        const Result r = DiscBurner::burn(c.image, c.address, {},
                                          [&](int, qint64, qint64) { progressed = true; });
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.cancelled);
        EXPECT_EQ(r.failure, c.failure) << r.message.toStdString();
        for (const QString& part : c.says)
            EXPECT_TRUE(r.message.contains(part)) << r.message.toStdString();
        EXPECT_FALSE(progressed);
        if (!c.target.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(c.target));
        }
    }
    EXPECT_EQ(TestSupport::readBytes(readOnly.fileName()), "data");
}

// A file that held a longer image before holds this one and nothing after it.
TEST(DiscBurner, AFileDriveLongerThanTheImageKeepsNoOldTail) {
    TestSupport::TempFolder tmp;
    const QString target = tmp.file(QStringLiteral("out.iso"));
    makeImage(target, 300);
    const QByteArray image = makeImage(tmp.file(QStringLiteral("disc.iso")), 40);
    for (const bool verify : {true, false}) {
        SCOPED_TRACE(verify);
        DiscBurner::Options options;
        options.verify = verify;
        const Result r =
            DiscBurner::burn(tmp.file(QStringLiteral("disc.iso")), stdio(target), options);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(TestSupport::readBytes(target), image);
        makeImage(target, 300);
    }
}

TEST(DiscBurner, TellsOfAFailedWriteAndBurnsAgainAfterIt) {
    TestSupport::TempFolder tmp;
    makeImage(tmp.file(QStringLiteral("disc.iso")), 64);
    // A device that takes nothing: every write fails with "no space".
    const Result r = DiscBurner::burn(tmp.file(QStringLiteral("disc.iso")),
                                      QStringLiteral("stdio:/dev/full"), {});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, Result::WriteError);
    EXPECT_TRUE(r.message.contains(QStringLiteral("書き込みに失敗しました")))
        << r.message.toStdString();

    // libburn's write thread outlives the failed write a little; the next burn still happens.
    const QString target = tmp.file(QStringLiteral("out.iso"));
    const Result next = DiscBurner::burn(tmp.file(QStringLiteral("disc.iso")), stdio(target), {});
    EXPECT_TRUE(next.ok) << next.message.toStdString();
    EXPECT_EQ(TestSupport::readBytes(target),
              TestSupport::readBytes(tmp.file(QStringLiteral("disc.iso"))));
}

// The medium is changed behind the drive's back once writing is done: reading it back finds
// the sector.
TEST(DiscBurner, VerificationFindsTheSectorThatDiffers) {
    TestSupport::TempFolder tmp;
    makeImage(tmp.file(QStringLiteral("disc.iso")), 100);
    const QString target = tmp.file(QStringLiteral("out.iso"));
    const Result r = DiscBurner::burn(tmp.file(QStringLiteral("disc.iso")), stdio(target), {},
                                      [&](int phase, qint64 done, qint64) {
                                          if (phase != DiscBurner::Verifying || done != 0)
                                              return;
                                          QFile f(target);
                                          ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                                          f.seek(57 * 2048 + 1000);
                                          f.write("#");
                                      });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, Result::VerifyMismatch);
    EXPECT_EQ(r.sector, 57);
    EXPECT_TRUE(r.message.contains(QStringLiteral("セクター 57"))) << r.message.toStdString();
}

// Cancelled while the drive is writing: libburn stops, the drive is given back, and the same
// drive burns again.
TEST(DiscBurner, CancelStopsTheWriteAndGivesTheDriveBack) {
    TestSupport::TempFolder tmp;
    const QString imagePath = tmp.file(QStringLiteral("disc.iso"));
    const QByteArray image = makeImage(imagePath, 2048); // 4 MiB
    std::atomic<bool> cancel{false};
    qint64 received = 0;
    {
        BurnFixtures::SlowPipe pipe(tmp.file(QStringLiteral("pipe")));
        const Result r = DiscBurner::burn(
            imagePath, pipe.address(), {},
            [&](int phase, qint64 done, qint64) {
                if (phase != DiscBurner::Writing || done == 0)
                    return;
                if (cancel)
                    pipe.release(); // libburn has been told by now: let the writer go on
                else
                    cancel = true;
            },
            &cancel);
        received = pipe.finish();
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.cancelled);
        EXPECT_EQ(r.failure, Result::Cancelled);
        EXPECT_TRUE(r.message.contains(QStringLiteral("中止しました"))) << r.message.toStdString();
    }
    EXPECT_GT(received, 0);
    EXPECT_LT(received, image.size());

    const QString target = tmp.file(QStringLiteral("out.iso"));
    const Result again = DiscBurner::burn(imagePath, stdio(target), {});
    EXPECT_TRUE(again.ok) << again.message.toStdString();
    EXPECT_EQ(TestSupport::readBytes(target), image);

    // Cancelled before it began: nothing is touched.
    cancel = true;
    const QString untouched = tmp.file(QStringLiteral("never.iso"));
    EXPECT_TRUE(DiscBurner::burn(imagePath, stdio(untouched), {}, {}, &cancel).cancelled);
    EXPECT_FALSE(QFileInfo::exists(untouched));
}

// A write-only drive burns, but cannot be read back.
TEST(DiscBurner, AWriteOnlyDriveIsNotVerified) {
    TestSupport::TempFolder tmp;
    const QString imagePath = tmp.file(QStringLiteral("disc.iso"));
    const QByteArray image = makeImage(imagePath, 40);
    BurnFixtures::SlowPipe pipe(tmp.file(QStringLiteral("pipe")));
    pipe.release();
    EXPECT_FALSE(DiscBurner::inspect(pipe.address()).readable);
    const Result r = DiscBurner::burn(imagePath, pipe.address(), {});
    EXPECT_EQ(pipe.finish(), image.size());
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(QStringLiteral("確認はしていません")))
        << r.message.toStdString();
}

TEST(DiscBurner, RunsFromTheCommandLine) {
    TestSupport::TempFolder tmp;
    const QString imagePath = tmp.file(QStringLiteral("disc.iso"));
    const QByteArray image = makeImage(imagePath, 20);
    struct Case {
        QStringList args;
        int code;
        QString written; // the file that then holds the image
    };
    const QString a = tmp.file(QStringLiteral("a.iso"));
    const QString b = tmp.file(QStringLiteral("b.iso"));
    const QList<Case> cases = {
        {{imagePath, stdio(a)}, 0, a},
        {{imagePath, stdio(b), QStringLiteral("--speed"), QStringLiteral("1385"),
          QStringLiteral("--no-verify")},
         0,
         b},
        {{imagePath, QStringLiteral("stdio:")}, 1, {}},
        {{imagePath}, 2, {}},
        {{imagePath, stdio(a), QStringLiteral("--speed"), QStringLiteral("fast")}, 2, {}},
        {{imagePath, stdio(a), QStringLiteral("--verify")}, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(Commands::run(QStringList{QStringLiteral("--burn")} + c.args, tmp.path()),
                  c.code);
        if (!c.written.isEmpty()) {
            EXPECT_EQ(TestSupport::readBytes(c.written), image);
        }
    }
}

} // namespace
