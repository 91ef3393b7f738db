#include "FrameGrabber.h"
#include "FrameStrip.h"
#include "FrameStripPanel.h"
#include "Picture.h"
#include "TestMedia.h"
#include "TestSupport.h"
#include "frame_strip_support.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using FrameStripSupport::meanDifference;
using FrameStripSupport::Scenes;

class FrameStripPanelTest : public testing::Test {
protected:
    TestSupport::TempFolder work;
    TestSupport::ScriptedMessages messages;
    FrameStripPanel panel;
    FrameGrabber reference;

    void SetUp() override {
        panel.setWorkFolder(work.path());
        panel.resize(900, 520);
        panel.show();
        ASSERT_TRUE(reference.open(TestMedia::path(Scenes)));
    }

    QLabel* box(int i) { return panel.findChild<QLabel*>(QStringLiteral("thumbnail%1").arg(i)); }
    QLabel* label(const char* name) { return panel.findChild<QLabel*>(QLatin1String(name)); }
    QImage picture(int i) { return box(i)->pixmap().toImage(); }
    QPushButton* button(const QString& text) {
        for (QPushButton* b : panel.findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    // Every thumbnail of the page shown is its exact frame and the page is done.
    bool pageDone() {
        if (label("busyLabel")->isVisible())
            return false;
        for (int i = 1; i <= 16; ++i)
            if (panel.state().entry(i).box &&
                (box(i)->pixmap().isNull() || !box(i)->accessibleDescription().isEmpty()))
                return false;
        return true;
    }
    void hover(int i) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), box(i)->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(box(i), &enter);
    }
    QAction* popupAction(const QString& menu, const QString& item) {
        auto* popup = panel.findChild<QMenu*>(QStringLiteral("thumbnailMenu"));
        for (QAction* a : popup->actions())
            if (a->text() == menu && a->menu())
                for (QAction* b : a->menu()->actions())
                    if (b->text() == item)
                        return b;
        return nullptr;
    }
    // The page shows the frames at first, first + step, ..., and keeps them in its files.
    void expectFrames(double first, double step) {
        const QList<FrameStripState::Entry> entries = panel.state().pageEntries();
        ASSERT_FALSE(entries.isEmpty());
        for (const FrameStripState::Entry& e : entries) {
            EXPECT_DOUBLE_EQ(e.seconds, first + (e.box - 1) * step);
            const QImage expected = reference.grab(e.seconds, {121, 91});
            EXPECT_LT(meanDifference(picture(e.box), expected), 1.0) << e.seconds;
            EXPECT_LT(meanDifference(Picture::load(e.file), expected), 1.0) << e.file.toStdString();
        }
    }
};

TEST_F(FrameStripPanelTest, AMinutesPageWithItsTimesAndFiles) {
    panel.setMovie(TestMedia::path(Scenes), 200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageDone(); }, 20000));
    EXPECT_EQ(panel.state().minuteFlags(), QStringLiteral("1"));
    const QStringList names = {"00:00", "01:00", "02:00", "03:00"};
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(box(i)->accessibleName(), names[i - 1]);
    EXPECT_EQ(box(5)->accessibleName(), QStringLiteral("サムネイル5（空き）"));
    EXPECT_TRUE(box(5)->pixmap().isNull());
    expectFrames(0, 60);
    EXPECT_TRUE(label("durationLabel")->text().startsWith(QStringLiteral("200")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return label("durationLabel")->text() == "200:2000"; }));

    // A made page comes back from its files at once, without a decoder.
    auto* slider = panel.findChild<QSlider*>(QStringLiteral("modeSlider"));
    slider->setValue(3);
    EXPECT_EQ(panel.state().mode(), FrameStripState::Mode::None);
    QFile::remove(work.file(QStringLiteral("3tempH.bmp")));
    slider->setValue(1);
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(box(i)->pixmap().isNull()) << i;
    // A file gone missing is made again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageDone(); }, 20000));
    EXPECT_TRUE(QFile::exists(work.file(QStringLiteral("3tempH.bmp"))));
    EXPECT_TRUE(messages.shown().isEmpty());
}

// With the strip in neither minutes nor seconds, the boxes show the frames every two seconds
// from where the preview was paused; in the minutes strip the page stays as it is.
TEST_F(FrameStripPanelTest, TheFrameIndexShowsEveryTwoSecondsFromThePause) {
    panel.setMovie(TestMedia::path(Scenes), 200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageDone(); }, 20000));
    panel.showFrameIndex(10);
    EXPECT_EQ(box(2)->accessibleName(), QStringLiteral("01:00"));

    auto* slider = panel.findChild<QSlider*>(QStringLiteral("modeSlider"));
    slider->setValue(3);
    const auto indexDone = [&](int boxes) {
        for (int i = 1; i <= boxes; ++i)
            if (box(i)->pixmap().isNull() || !box(i)->accessibleDescription().isEmpty())
                return false;
        return !label("busyLabel")->isVisible();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return indexDone(16); }, 20000));
    for (int i = 1; i <= 16; ++i) {
        const double t = 10 + 2 * (i - 1);
        EXPECT_EQ(box(i)->accessibleName(), FrameStripState::timeText(int(t))) << i;
        EXPECT_LT(meanDifference(picture(i), reference.grab(t, {121, 91})), 1.0) << t;
    }
    // Near the end: the frames up to the end, the other boxes empty; nothing kept in files.
    panel.showFrameIndex(190);
    ASSERT_TRUE(QTest::qWaitFor([&] { return indexDone(6); }, 20000));
    EXPECT_EQ(box(6)->accessibleName(), QStringLiteral("03:20"));
    EXPECT_EQ(box(7)->accessibleName(), QStringLiteral("サムネイル7（空き）"));
    EXPECT_TRUE(box(7)->pixmap().isNull());
    EXPECT_EQ(QDir(work.path()).entryList({QStringLiteral("*tempS.bmp")}), QStringList());
}

TEST_F(FrameStripPanelTest, HoverTimePointsAndThePopup) {
    panel.setMovie(TestMedia::path(Scenes), 200);
    QSignalSpy picked(&panel, &FrameStripPanel::timePicked);
    QSignalSpy pictures(&panel, &FrameStripPanel::pictureRequested);
    hover(3);
    EXPECT_EQ(label("timeLabel")->text(), QStringLiteral("02:00"));
    EXPECT_EQ(label("timeLabel")->accessibleName(), QStringLiteral("02:00"));
    button(QStringLiteral("時間設定 2"))->click();
    EXPECT_EQ(panel.partTime(2), QStringLiteral("120"));
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked[0][0].toInt(), 2);
    EXPECT_DOUBLE_EQ(picked[0][1].toDouble(), 120.0);

    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5),
                           box(2)->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(box(2), &menu);
    EXPECT_EQ(label("timeLabel")->text(), QStringLiteral("01:00"));
    popupAction(QStringLiteral("画像保存"), QStringLiteral("メイン"))->trigger();
    popupAction(QStringLiteral("画像保存"), QStringLiteral("4"))->trigger();
    popupAction(QStringLiteral("時間設定"), QStringLiteral("3"))->trigger();
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(pictures[0][0].toInt(), 0);
    EXPECT_DOUBLE_EQ(pictures[0][1].toDouble(), 60.0);
    EXPECT_EQ(pictures[1][0].toInt(), 4);
    EXPECT_EQ(panel.partTime(3), QStringLiteral("60"));
    EXPECT_EQ(picked.last()[0].toInt(), 3);

    // An empty box offers nothing.
    QContextMenuEvent empty(QContextMenuEvent::Mouse, QPoint(5, 5),
                            box(9)->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(box(9), &empty);
    popupAction(QStringLiteral("画像保存"), QStringLiteral("メイン"))->trigger();
    EXPECT_EQ(pictures.size(), 3) << "the popup still names box 2";
}

TEST_F(FrameStripPanelTest, SecondsOfAMinuteAndPagingAwayWhileGrabbing) {
    panel.setMovie(TestMedia::path(Scenes), 200);
    // Into minute 1's seconds, then at once back and into minute 2's, then one page on: the
    // pages left behind are cancelled and none of their thumbnails may land.
    QTest::mouseDClick(box(2), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(panel.state().mode(), FrameStripState::Mode::Seconds);
    EXPECT_EQ(panel.state().minuteStart(), 60);
    button(QStringLiteral("<<"))->click();
    EXPECT_EQ(panel.state().mode(), FrameStripState::Mode::Minutes);
    QTest::mouseDClick(box(3), Qt::LeftButton, {}, QPoint(5, 5));
    button(QStringLiteral("＞"))->click();
    EXPECT_EQ(panel.state().secondPage(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageDone(); }, 20000));
    expectFrames(136, 1);
    EXPECT_EQ(box(1)->accessibleName(), QStringLiteral("02:16"));
    EXPECT_EQ(panel.state().secondFlags(), QStringLiteral("0100"));

    button(QStringLiteral("＞"))->click();
    button(QStringLiteral("＞"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageDone(); }, 20000));
    EXPECT_EQ(panel.state().pageEntries().size(), 13);
    expectFrames(168, 1);
    EXPECT_TRUE(box(14)->pixmap().isNull());
    hover(13);
    EXPECT_EQ(label("timeLabel")->text(), QStringLiteral("03:00"));
}

TEST_F(FrameStripPanelTest, AMovieThatCannotBeReadLeavesAnEmptyStripAndNoMessage) {
    for (const QString& name : {TestMedia::Missing, TestMedia::TextFile}) {
        panel.setMovie(TestMedia::path(name), 100);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !label("busyLabel")->isVisible() && panel.state().pageEntries().isEmpty();
            },
            10000));
        for (int i = 1; i <= 16; ++i) {
            EXPECT_TRUE(box(i)->pixmap().isNull()) << i;
            EXPECT_EQ(box(i)->accessibleName(), QStringLiteral("サムネイル%1（空き）").arg(i));
        }
        EXPECT_EQ(label("timeLabel")->text(), QString());
    }
    panel.setMovie(TestMedia::path(Scenes), 0); // length not known
    for (int i = 1; i <= 16; ++i)
        EXPECT_EQ(box(i)->accessibleName(), QStringLiteral("サムネイル%1（空き）").arg(i));
    panel.clearMovie();
    auto* slider = panel.findChild<QSlider*>(QStringLiteral("modeSlider"));
    slider->setValue(2);
    EXPECT_TRUE(panel.state().pageEntries().isEmpty());
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(FrameStripPanelTest, SceneMarksSetTheSelectedPartsTime) {
    panel.setMovie(TestMedia::path(Scenes), 200);
    QSignalSpy found(&panel, &FrameStripPanel::scenesFound);
    QSignalSpy picked(&panel, &FrameStripPanel::timePicked);
    button(QStringLiteral("シーン検出"))->click();
    EXPECT_NE(button(QStringLiteral("中止")), nullptr) << "the scan can be stopped";
    ASSERT_TRUE(found.wait(20000));
    const auto times = found[0][0].value<QList<double>>();
    ASSERT_EQ(times.size(), 2);
    EXPECT_NEAR(times[0], 70.0, 0.3);
    EXPECT_NEAR(times[1], 140.0, 0.3);
    EXPECT_TRUE(picked.isEmpty()) << "finding changes sets no part by itself";
    EXPECT_NE(button(QStringLiteral("シーン検出")), nullptr);

    panel.setSelectedPart(4);
    auto* bar = panel.findChild<QWidget*>(QStringLiteral("分のバー"));
    const int x = int(std::lround(times[1] / 200.0 * bar->width()));
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(x, 5));
    EXPECT_EQ(panel.partTime(4), QStringLiteral("140"));
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked[0][0].toInt(), 4);

    // Stopped halfway: no marks, nothing found.
    panel.setMovie(TestMedia::path(Scenes), 200);
    button(QStringLiteral("シーン検出"))->click();
    button(QStringLiteral("中止"))->click();
    QTest::qWait(200);
    EXPECT_EQ(found.size(), 1);
    EXPECT_NE(button(QStringLiteral("シーン検出")), nullptr);
}

// A short clip keeps cuts a few seconds apart; a movie without any says so.
TEST_F(FrameStripPanelTest, ShortClipsGetTheirCutsAndNoneIsSaid) {
    panel.setMovie(TestMedia::path(QStringLiteral("cuts40.mp4")), 40);
    QSignalSpy found(&panel, &FrameStripPanel::scenesFound);
    button(QStringLiteral("シーン検出"))->click();
    ASSERT_TRUE(found.wait(20000));
    const auto times = found[0][0].value<QList<double>>();
    ASSERT_EQ(times.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(times[i], 10.0 * (i + 1), 0.3) << i;
    EXPECT_TRUE(messages.shown().isEmpty());

    panel.setMovie(TestMedia::path(TestMedia::Mp4_4x3), 3);
    button(QStringLiteral("シーン検出"))->click();
    ASSERT_TRUE(found.wait(20000));
    EXPECT_TRUE(found[1][0].value<QList<double>>().isEmpty());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.texts()[0], QStringLiteral("シーンの切り替わりは見つかりませんでした"));
}

// The frame index has a button of its own: the third mode, frames from the preview's position.
TEST_F(FrameStripPanelTest, IndexButtonShowsFramesFromThePosition) {
    panel.setMovie(TestMedia::path(Scenes), 200);
    panel.setPosition(64.0);
    auto* index = panel.findChild<QPushButton*>(QStringLiteral("indexButton"));
    ASSERT_NE(index, nullptr);
    EXPECT_FALSE(index->accessibleName().isEmpty());
    index->click();
    EXPECT_EQ(panel.state().mode(), FrameStripState::Mode::None);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return box(1)->accessibleName() == QStringLiteral("01:04") &&
                   box(16)->accessibleName() == QStringLiteral("01:34") && !picture(16).isNull();
        },
        10000))
        << box(1)->accessibleName().toStdString();
}

} // namespace
