#include "BurnFixtures.h"
#include "DiscBurnDialog.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using BurnFixtures::makeImage;

// Waits until the dialog has looked at the drive's medium.
bool waitForMedium(const DiscBurnDialog& dlg) {
    return QTest::qWaitFor(
        [&] {
            return dlg.job()->task() == DiscBurnJob::Task::None &&
                   !dlg.mediumLabel()->text().endsWith(QStringLiteral("…"));
        },
        10000);
}

TEST(DiscBurnDialog, BurnsTheImageToTheDriveChosenAndSaysSo) {
    TestSupport::TempFolder tmp;
    TestSupport::ScriptedMessages messages;
    const QString imagePath = tmp.file(QStringLiteral("disc.iso"));
    const QByteArray image = makeImage(imagePath, 500);
    const QString target = tmp.file(QStringLiteral("out.iso"));

    DiscBurnDialog dlg(imagePath, nullptr,
                       {{QStringLiteral("stdio:") + target, QStringLiteral("ファイル")}});
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    ASSERT_TRUE(waitForMedium(dlg));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("書き込み"));
    EXPECT_EQ(dlg.driveBox()->count(), 1);
    EXPECT_TRUE(dlg.mediumLabel()->text().startsWith(QStringLiteral("stdio file：空き")))
        << dlg.mediumLabel()->text().toStdString();
    EXPECT_TRUE(dlg.mediumLabel()->text().endsWith(QStringLiteral("セクター）")));
    EXPECT_EQ(dlg.mediumLabel()->accessibleName(), dlg.mediumLabel()->text());
    EXPECT_EQ(dlg.speedBox()->itemText(0), QStringLiteral("最高速"));
    EXPECT_TRUE(dlg.verifyBox()->isChecked());
    EXPECT_EQ(dlg.verifyBox()->text(), QStringLiteral("書き込み後に確認する"));
    EXPECT_EQ(dlg.closeButton()->text(), QStringLiteral("閉じる"));
    ASSERT_TRUE(dlg.burnButton()->isEnabled());
    for (QWidget* w : dlg.findChildren<QWidget*>()) {
        if (qobject_cast<QPushButton*>(w) || qobject_cast<QComboBox*>(w) ||
            qobject_cast<QCheckBox*>(w) || qobject_cast<QLabel*>(w) ||
            qobject_cast<QProgressBar*>(w)) {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
        }
    }

    QTest::mouseClick(dlg.burnButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.closeButton()->text(), QStringLiteral("中止"));
    EXPECT_EQ(dlg.closeButton()->accessibleName(), QStringLiteral("中止"));
    EXPECT_FALSE(dlg.burnButton()->isEnabled());
    EXPECT_FALSE(dlg.driveBox()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.shown().isEmpty(); }, 30000));
    EXPECT_EQ(messages.shown().last().caption, QStringLiteral("完了"))
        << messages.shown().last().text.toStdString();
    EXPECT_TRUE(messages.shown().last().text.contains(QStringLiteral("確かめました")));
    EXPECT_EQ(TestSupport::readBytes(target), image);
    EXPECT_EQ(dlg.progressBar()->value(), dlg.progressBar()->maximum());
    EXPECT_EQ(dlg.progressBar()->text(), QStringLiteral("確認中 1.0 MB / 1.0 MB（100%）"));
    EXPECT_EQ(dlg.closeButton()->text(), QStringLiteral("閉じる"));
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_TRUE(waitForMedium(dlg));
    EXPECT_TRUE(dlg.burnButton()->isEnabled()); // a file drive is blank again
}

// A drive that cannot take the image: the dialog says why, and offers nothing to burn.
TEST(DiscBurnDialog, SaysWhyTheDriveChosenCannotTakeTheImage) {
    TestSupport::TempFolder tmp;
    const QString imagePath = tmp.file(QStringLiteral("disc.iso"));
    makeImage(imagePath, 64);
    QDir(tmp.path()).mkdir(QStringLiteral("small"));
    const BurnFixtures::FreeSpaceLimit limit(tmp.file(QStringLiteral("small")), 10 * 2048);
    QFile readOnly(tmp.file(QStringLiteral("written.iso")));
    TestSupport::writeBytes(readOnly.fileName(), "data");
    ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
    const struct {
        QString address;
        QString medium; // the medium line, from its start
        QString status;
    } cases[] = {
        {QStringLiteral("stdio:"), QStringLiteral("ディスクが入っていません。"),
         QStringLiteral("ディスクが入っていません。")},
        {QStringLiteral("stdio:") + tmp.file(QStringLiteral("none/disc.iso")),
         QStringLiteral("ドライブ「stdio:%1」が見つかりません。")
             .arg(tmp.file(QStringLiteral("none/disc.iso"))),
         {}},
        {QStringLiteral("stdio:/dev/fd/%1").arg(readOnly.handle()),
         QStringLiteral("stdio file：書き込み済みのディスクです。"),
         {}},
        {QStringLiteral("stdio:") + tmp.file(QStringLiteral("small/disc.iso")),
         QStringLiteral("stdio file：空き 0.0 MB（10 セクター）"),
         QStringLiteral("イメージ（64 セクター）がディスクの空き（10 セクター）に入りません。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        DiscBurnDialog dlg(imagePath, nullptr, {{c.address, QStringLiteral("テスト")}});
        ASSERT_TRUE(waitForMedium(dlg));
        EXPECT_TRUE(dlg.mediumLabel()->text().startsWith(c.medium))
            << dlg.mediumLabel()->text().toStdString();
        EXPECT_EQ(dlg.statusLabel()->text(),
                  c.status.isEmpty() ? dlg.mediumLabel()->text() : c.status);
        EXPECT_FALSE(dlg.burnButton()->isEnabled());
    }
}

// Without drives given, the dialog looks for the drives of this computer (off the GUI thread);
// where there are none it says so and offers nothing to burn.
TEST(DiscBurnDialog, ScansForDrivesWhenNoneAreGiven) {
    TestSupport::TempFolder tmp;
    const QString imagePath = tmp.file(QStringLiteral("disc.iso"));
    makeImage(imagePath, 20);
    DiscBurnDialog dlg(imagePath);
    EXPECT_EQ(dlg.job()->task(), DiscBurnJob::Task::Scan);
    EXPECT_EQ(dlg.mediumLabel()->text(), QStringLiteral("ドライブを探しています…"));
    EXPECT_FALSE(dlg.burnButton()->isEnabled());
    ASSERT_TRUE(waitForMedium(dlg));
    if (dlg.driveBox()->count() == 0) {
        EXPECT_EQ(dlg.mediumLabel()->text(),
                  QStringLiteral("書き込みのできるドライブが見つかりません。"));
        EXPECT_FALSE(dlg.burnButton()->isEnabled());
        EXPECT_FALSE(dlg.driveBox()->isEnabled());
    } else {
        EXPECT_FALSE(dlg.driveBox()->currentData().toString().isEmpty());
    }
    EXPECT_EQ(dlg.mediumLabel()->accessibleName(), dlg.mediumLabel()->text());

    // Closed during a scan: the window goes at once, the scan ends on its own.
    auto* closing = new DiscBurnDialog(imagePath);
    const QPointer<const DiscBurnJob> job = closing->job();
    delete closing;
    ASSERT_TRUE(QTest::qWaitFor([&] { return job.isNull(); }, 10000));
}

// While writing, "中止" or closing the window stops the burn; the window stays responsive and
// closes once libburn has stopped.
TEST(DiscBurnDialog, CancelsWhileWritingByTheButtonOrByClosing) {
    for (const bool closeWindow : {false, true}) {
        SCOPED_TRACE(closeWindow ? "closing the window" : "the cancel button");
        TestSupport::TempFolder tmp;
        TestSupport::ScriptedMessages messages;
        const QString imagePath = tmp.file(QStringLiteral("disc.iso"));
        const QByteArray image = makeImage(imagePath, 2048);
        BurnFixtures::SlowPipe pipe(tmp.file(QStringLiteral("pipe")));

        DiscBurnDialog dlg(imagePath, nullptr, {{pipe.address(), QStringLiteral("パイプ")}});
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        ASSERT_TRUE(waitForMedium(dlg));
        EXPECT_FALSE(dlg.verifyBox()->isChecked()); // a pipe cannot be read back
        EXPECT_FALSE(dlg.verifyBox()->isEnabled());

        // Reports from the worker as they are made: the second one after the cancel comes from
        // a round that has told libburn to stop, so the pipe may drain then.
        std::atomic<bool> cancelled{false};
        std::atomic<int> afterCancel{0};
        QObject::connect(
            dlg.job(), &DiscBurnJob::progressed, dlg.job(),
            [&](int, qint64 done, qint64) {
                if (cancelled && done > 0 && ++afterCancel == 2)
                    pipe.release();
            },
            Qt::DirectConnection);

        QTest::mouseClick(dlg.burnButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return dlg.statusLabel()->text().startsWith(QStringLiteral("書き込み中")); },
            10000));
        if (closeWindow)
            dlg.close();
        else
            QTest::mouseClick(dlg.closeButton(), Qt::LeftButton);
        cancelled = true;
        EXPECT_TRUE(dlg.job()->cancelling());
        EXPECT_FALSE(dlg.closeButton()->isEnabled());
        EXPECT_TRUE(dlg.isVisible()); // until the burn has stopped
        ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.shown().isEmpty(); }, 30000));
        EXPECT_EQ(messages.shown().last().caption, QStringLiteral("中止"))
            << messages.shown().last().text.toStdString();
        EXPECT_LT(pipe.finish(), image.size());
        EXPECT_EQ(dlg.isVisible(), !closeWindow);
        EXPECT_EQ(dlg.closeButton()->text(), QStringLiteral("閉じる"));
    }
}

} // namespace
