// The chapter tab driven as a user would: choose a movie, type a part, set pictures
// automatically, save, and load again; and the chapter marks of a movie.
#include "ChapterFixture.h"
#include "ChapterTab.h"
#include "PartFile.h"
#include "Picture.h"
#include "TestMedia.h"
#include "VideoWidget.h"

#include "FrameStripPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct TabFixture {
    ChapterProject p;
    std::unique_ptr<ChapterTab> tab;
    QList<ChapterMovie> movies;

    explicit TabFixture(QList<ChapterMovie> list,
                        const MediaPlayer::Options& preview = nullOutputs())
        : movies(std::move(list)) {
        tab = std::make_unique<ChapterTab>(nullptr, preview);
        tab->setProjectSource([this] {
            return ChapterTab::Project{p.project(), p.temp(), p.defDir(), movies};
        });
        tab->resize(1100, 600);
        tab->show();
        tab->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(tab.get()));
        tab->tabOpened();
    }
    // Chooses a movie with the keyboard in the drop-down.
    void choose(int movie) {
        QComboBox* chooser = tab->movieChooser();
        chooser->setFocus();
        const int from = chooser->currentIndex();
        if (from < 0) {
            QTest::keyClick(chooser, Qt::Key_Home);
            for (int i = 1; i < movie; ++i)
                QTest::keyClick(chooser, Qt::Key_Down);
            return;
        }
        for (int i = from; i < movie - 1; ++i)
            QTest::keyClick(chooser, Qt::Key_Down);
        for (int i = from; i > movie - 1; --i)
            QTest::keyClick(chooser, Qt::Key_Up);
    }
};

TEST(ChapterTab, ChooseTypeAutoSetSaveAndReload) {
    const QString wide = TestMedia::path(TestMedia::Mp4_16x9);
    TabFixture f(
        {{QStringLiteral("四対三"), QStringLiteral("3"), QStringLiteral("clip_4x3.mp4"),
          TestMedia::path(TestMedia::Mp4_4x3)},
         {QStringLiteral("Wide"), QStringLiteral("3"), QStringLiteral("clip_16x9.mp4"), wide}});
    ChapterTab& tab = *f.tab;
    ASSERT_EQ(tab.movieTable()->rowCount(), 2);
    EXPECT_EQ(tab.movieChooser()->count(), 2);
    EXPECT_EQ(tab.movieTable()->item(1, 1)->text(), QString());

    f.choose(2);
    EXPECT_EQ(tab.movieNumberLabel()->text(), QStringLiteral("2"));
    EXPECT_EQ(tab.movieTitleField()->text(), QStringLiteral("Wide"));
    EXPECT_EQ(tab.editor()->movieFile(), wide);
    EXPECT_EQ(tab.preview()->fileName(), wide);
    EXPECT_EQ(tab.mainCaption()->text(), QStringLiteral("Trip2.jpg"));

    // The title field opens the suggested titles over itself; its text comes back on leaving.
    QTest::mouseClick(tab.titleField(1), Qt::LeftButton);
    ASSERT_TRUE(tab.titleChooser()->isVisible());
    EXPECT_EQ(tab.titleChooser()->geometry().width(), tab.titleField(1)->width());
    EXPECT_TRUE(tab.selector(1)->isChecked());
    QTest::keyClicks(tab.titleChooser(), QStringLiteral("OP"));
    QTest::mouseClick(tab.timeField(1), Qt::LeftButton);
    EXPECT_FALSE(tab.titleChooser()->isVisible());
    EXPECT_EQ(tab.titleField(1)->text(), QStringLiteral("OP"));
    // The time field takes "-0123456789." and backspace only.
    QTest::keyClicks(tab.timeField(1), QStringLiteral("1x.5s"));
    QTest::keyClick(tab.timeField(1), Qt::Key_Backspace);
    QTest::keyClicks(tab.timeField(1), QStringLiteral("5"));
    EXPECT_EQ(tab.timeField(1)->text(), QStringLiteral("1.5"));
    for (int k = 2; k <= 5; ++k)
        EXPECT_EQ(tab.timeField(k)->text(), QString());
    tab.infoField()->setFocus();
    tab.infoField()->insertPlainText(QStringLiteral("説明")); // as an input method gives it

    // Automatic setting: the main picture and part 1 (the only part with a time).
    QSignalSpy finished(tab.editor(), &ChapterEditor::captureFinished);
    QTest::mouseClick(tab.autoSetButton(), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(tab.pictureBox(1)->pixmap().isNull());
    EXPECT_FALSE(tab.pictureBox(0)->pixmap().isNull());
    EXPECT_TRUE(tab.pictureBox(2)->pixmap().isNull());
    // Every picture box shows its whole picture inside its whole frame.
    for (int t = 0; t <= 5; ++t) {
        QLabel* box = tab.pictureBox(t);
        EXPECT_EQ(box->visibleRegion().boundingRect(), box->rect()) << t;
        if (!box->pixmap().isNull()) {
            EXPECT_LE(box->pixmap().width(), box->contentsRect().width()) << t;
            EXPECT_LE(box->pixmap().height(), box->contentsRect().height()) << t;
        }
    }

    TestSupport::ScriptedMessages messages;
    QTest::mouseClick(tab.saveButton(), Qt::LeftButton);
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(tab.movieTable()->item(1, 1)->text(), QStringLiteral("○"));
    EXPECT_EQ(tab.pictureField(1)->text(), QStringLiteral("part2-1.jpg"));
    const QByteArray file = TestSupport::readBytes(f.p.data() + QStringLiteral("data2.dat"));
    EXPECT_EQ(file.size(), 42 + QByteArray("part2-1.jpg").size());
    EXPECT_EQ(file.left(8).toHex(' '), QByteArray("02 00 4f 50 00 00 c0 3f"));
    EXPECT_TRUE(QFile::exists(f.p.data() + QStringLiteral("part2-1.jpg")));
    EXPECT_TRUE(QFile::exists(f.p.data() + QStringLiteral("Trip2.jpg")));
    EXPECT_TRUE(QFile::exists(f.p.data() + QStringLiteral("data2.txt")));

    // Nothing was written outside the data folder and the work folder.
    QDirIterator files(f.p.tmp.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        EXPECT_TRUE(file.startsWith(f.p.data()) || file.startsWith(f.p.temp()))
            << file.toStdString();
    }

    // Movie 1 ("<"), then movie 2 again (">"): what was saved comes back.
    QTest::mouseClick(tab.previousButton(), Qt::LeftButton);
    EXPECT_EQ(tab.movieNumberLabel()->text(), QStringLiteral("1"));
    EXPECT_EQ(tab.movieChooser()->currentIndex(), 0);
    EXPECT_EQ(tab.pictureField(1)->text(), QString()); // the name was given for movie 2
    // Movie 1 has no part file: what stays on screen is marked as movie 2's.
    EXPECT_EQ(tab.titleField(1)->text(), QStringLiteral("OP"));
    EXPECT_TRUE(tab.editor()->carriedOver(1));
    EXPECT_FALSE(tab.titleField(1)->accessibleDescription().isEmpty());
    EXPECT_TRUE(tab.titleField(2)->accessibleDescription().isEmpty())
        << "an empty part carries nothing";
    tab.titleField(1)->clear();
    tab.editor()->setTitle(1, {});
    QTest::mouseClick(tab.nextButton(), Qt::LeftButton);
    EXPECT_EQ(tab.movieNumberLabel()->text(), QStringLiteral("2"));
    EXPECT_EQ(tab.titleField(1)->text(), QStringLiteral("OP"));
    EXPECT_EQ(tab.timeField(1)->text(), QStringLiteral("1.5"));
    EXPECT_EQ(tab.pictureField(1)->text(), QStringLiteral("part2-1.jpg"));
    EXPECT_EQ(tab.infoField()->toPlainText(), QStringLiteral("説明"));
    EXPECT_FALSE(tab.pictureBox(1)->pixmap().isNull());
    EXPECT_FALSE(tab.pictureBox(0)->pixmap().isNull());

    // Every control a user acts on or reads is named for a screen reader.
    for (QWidget* w : tab.findChildren<QWidget*>()) {
        // The frame strip names its own controls; a combo box's inner editor is the combo's.
        if (tab.stripPage()->isAncestorOf(w) || qobject_cast<QComboBox*>(w->parentWidget()))
            continue;
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPushButton*>(w) ||
            qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            EXPECT_FALSE(w->accessibleName().isEmpty() && w->property("text").toString().isEmpty())
                << w->metaObject()->className();
        }
    }
}

// The colour in the middle of what the preview shows.
QColor shownColour(const ChapterTab& tab) {
    const QImage frame = tab.previewWidget()->grabFrame();
    if (frame.isNull())
        return {};
    return frame.pixelColor(frame.width() / 2, frame.height() / 2);
}

bool near(const QColor& a, const QColor& b) {
    return a.isValid() && std::abs(a.red() - b.red()) < 40 &&
           std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
}

TEST(ChapterTab, PreviewShowsTheChosenMovie) {
    const QList<QPair<QString, QColor>> clips = {
        {QStringLiteral("red.mp4"), QColor(255, 0, 0)},
        {QStringLiteral("green.mp4"), QColor(0, 128, 0)},
        {QStringLiteral("blue.mp4"), QColor(0, 0, 255)},
        {QStringLiteral("white.mp4"), QColor(255, 255, 255)}};
    QList<ChapterMovie> movies;
    for (const auto& clip : clips)
        movies.append({clip.first, QStringLiteral("2"), clip.first, TestMedia::path(clip.first)});
    movies.append({QStringLiteral("gone"),
                   {},
                   QStringLiteral("gone.mp4"),
                   TestMedia::path(TestMedia::Missing)});
    MediaPlayer::Options shown;
    shown.nullAudio = true; // drawn by the software renderer, as on a screen
    TabFixture f(movies, shown);
    ChapterTab& tab = *f.tab;
    // Twelve switches as a user makes them, each looked at as soon as the new picture is drawn.
    const int order[] = {1, 2, 3, 4, 2, 1, 3, 2, 4, 1, 4, 3};
    QStringList wrong;
    for (int movie : order) {
        f.choose(movie);
        ASSERT_EQ(tab.editor()->currentMovie(), movie);
        const QColor want = clips[movie - 1].second;
        if (!QTest::qWaitFor([&] { return near(shownColour(tab), want); }, 5000))
            wrong << QStringLiteral("%1 shows %2").arg(movie).arg(shownColour(tab).name());
        QTest::qWait(300); // looked at a while before the next switch
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QStringLiteral(", ")).toStdString();

    // A movie whose file is gone says so instead of showing the one before.
    tab.chooseMovie(5);
    EXPECT_TRUE(tab.preview()->fileName().isEmpty());
    EXPECT_EQ(tab.previewWidget()->accessibleDescription(),
              QStringLiteral("動画ファイルが見つかりません"));
    tab.previewWidget()->repaint();
    const QImage note = tab.previewWidget()->grab().toImage();
    int white = 0;
    for (int y = 0; y < note.height(); ++y)
        for (int x = 0; x < note.width(); ++x)
            white += note.pixelColor(x, y).lightness() > 200;
    EXPECT_GT(white, 20) << "the note is written over the box";
    EXPECT_FALSE(near(note.pixelColor(note.width() / 2, 5), clips[2].second));
}

TEST(ChapterTab, ChapterMarksAreOffered) {
    ChapterProject scratch;
    const QString three = scratch.tmp.file(QStringLiteral("three.mp4"));
    const QString seven = scratch.tmp.file(QStringLiteral("seven.mkv"));
    ASSERT_TRUE(makeMovie(
        three, 40, {{0, QStringLiteral("Opening")}, {10, QStringLiteral("本編")}, {20, {}}}));
    ASSERT_TRUE(makeMovie(seven, 110,
                          {{0, QStringLiteral("c0")},
                           {10, QStringLiteral("c1")},
                           {20, QStringLiteral("c2")},
                           {30, QStringLiteral("c3")},
                           {40, QStringLiteral("c4")},
                           {50, QStringLiteral("c5")},
                           {100, QStringLiteral("エンディング")}}));
    EXPECT_EQ(MovieChapters::read(three).size(), 3);
    EXPECT_EQ(MovieChapters::read(three)[1], (MovieChapter{10.0, QStringLiteral("本編")}));
    EXPECT_TRUE(MovieChapters::read(TestMedia::path(TestMedia::Mp4_4x3)).isEmpty());

    TabFixture f({{QStringLiteral("Three"), {}, {}, three},
                  {QStringLiteral("Seven"), {}, {}, seven},
                  {QStringLiteral("None"), {}, {}, TestMedia::path(TestMedia::Mp4_4x3)}});
    ChapterTab& tab = *f.tab;
    struct Case {
        int movie;
        QStringList titles;
        QStringList times;
        QString said; // what the confirmation adds to the marks' lines
    };
    const QList<Case> cases = {
        // Three marks: parts 1 to 3, parts 4 and 5 emptied; a mark without a title keeps the
        // part's.
        {1,
         {QStringLiteral("Opening"), QStringLiteral("本編"), QStringLiteral("keep"), QString(),
          QString()},
         {QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("20"), QString(), QString()},
         QStringLiteral("パート4・5は空にします。")},
        // Seven marks: five spread over all of them, the first and the last kept.
        {2,
         {QStringLiteral("c0"), QStringLiteral("c1"), QStringLiteral("c3"), QStringLiteral("c4"),
          QStringLiteral("エンディング")},
         {QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("30"), QStringLiteral("40"),
          QStringLiteral("100")},
         QString()},
    };
    for (const Case& c : cases) {
        tab.chooseMovie(c.movie);
        for (int k = 1; k <= 5; ++k) {
            tab.editor()->setTitle(k, QStringLiteral("keep"));
            tab.editor()->setTime(k, QStringLiteral("99"));
        }
        // Part 2 has a picture for 99 s; its new time makes it again.
        ASSERT_TRUE(tab.editor()->chooseFile(2, TestMedia::path(TestMedia::StillJpeg)));
        TestSupport::ScriptedMessages messages;
        messages.answer({MsgAnswer::Yes});
        QSignalSpy made(tab.editor(), &ChapterEditor::captureFinished);
        QTest::mouseClick(tab.chapterButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.shown().isEmpty(); }, 5000));
        EXPECT_EQ(messages.shown()[0].buttons, MsgButtons::YesNo);
        EXPECT_TRUE(messages.texts()[0].contains(
            QStringLiteral("パート2の画像は新しい時間で作り直します。")))
            << messages.texts()[0].toStdString();
        if (!c.said.isEmpty()) {
            EXPECT_TRUE(messages.texts()[0].contains(c.said)) << messages.texts()[0].toStdString();
        }
        for (int k = 1; k <= 5; ++k) {
            EXPECT_EQ(tab.titleField(k)->text(), c.titles[k - 1]) << c.movie << " " << k;
            EXPECT_EQ(tab.timeField(k)->text(), c.times[k - 1]) << c.movie << " " << k;
        }
        ASSERT_TRUE(made.wait(10000));
        EXPECT_EQ(tab.pictureField(2)->text(), QString()) << "the save names it after the part";
        EXPECT_EQ(Picture::load(f.p.temp() + QStringLiteral("tempPart2.jpg")).size(),
                  QSize(121, 91))
            << "made from the movie, not the picture chosen before";
    }

    // Saying no changes nothing; a movie without marks says so.
    {
        TestSupport::ScriptedMessages messages;
        messages.answer({MsgAnswer::No});
        tab.editor()->setTime(1, QStringLiteral("5"));
        QTest::mouseClick(tab.chapterButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.shown().isEmpty(); }, 5000));
        EXPECT_EQ(tab.editor()->time(1), QStringLiteral("5"));
    }
    tab.chooseMovie(3);
    TestSupport::ScriptedMessages messages;
    QTest::mouseClick(tab.chapterButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.shown().isEmpty(); }, 5000));
    EXPECT_EQ(messages.texts()[0], QStringLiteral("この動画にはチャプターがありません。"));
    EXPECT_EQ(messages.shown()[0].buttons, MsgButtons::Ok);
}

TEST(ChapterTab, PreviewPicturesAndStripCommands) {
    TabFixture f(
        {{QStringLiteral("A"), QStringLiteral("3"), {}, TestMedia::path(TestMedia::Mp4_4x3)}});
    ChapterTab& tab = *f.tab;
    tab.chooseMovie(1);
    MediaPlayer* preview = tab.preview();
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->openState() == MediaPlayer::Open; }, 10000));

    // A press on the bar seeks the preview to that share of the movie.
    SeekBar* bar = tab.seekBar();
    const int middle = bar->width() / 2; // the pixel clicked
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(middle, bar->height() / 2));
    const double half = preview->duration() * middle / bar->width();
    EXPECT_NEAR(preview->currentPosition(), half, 1e-6);
    tab.updatePosition();
    EXPECT_EQ(tab.positionField()->text(), QString::number(half, 'f', 2));
    EXPECT_NEAR(bar->progress(), 0.5, 0.02);

    // The position goes into the selected part's time; not into the main row.
    tab.selector(3)->click();
    QTest::mouseDClick(tab.positionField(), Qt::LeftButton);
    EXPECT_EQ(tab.timeField(3)->text(), tab.positionField()->text());
    EXPECT_EQ(tab.editor()->time(3), tab.positionField()->text());
    QTest::mouseClick(tab.positionCaption(), Qt::LeftButton);
    EXPECT_EQ(tab.timeField(3)->text(), QStringLiteral("1"));
    tab.selector(0)->click();
    QTest::mouseDClick(tab.positionField(), Qt::LeftButton);
    EXPECT_EQ(tab.timeField(3)->text(), QStringLiteral("1"));

    // A click on a part's picture seeks to its time and selects the part.
    tab.editor()->setTime(2, QStringLiteral("2"));
    QTest::mouseClick(tab.pictureBox(2), Qt::LeftButton);
    EXPECT_TRUE(tab.selector(2)->isChecked());
    EXPECT_NEAR(preview->currentPosition(), 2.0, 1e-6);

    // A picture chosen from disk: its name in the field, the copy pending, shown enlarged on hover.
    ASSERT_TRUE(tab.editor()->chooseFile(2, TestMedia::path(TestMedia::StillJpeg)));
    EXPECT_EQ(tab.pictureField(2)->text(), QStringLiteral("still.jpg"));
    EXPECT_TRUE(QFile::exists(f.p.temp() + QStringLiteral("tempPart2.jpg")));
    ASSERT_FALSE(tab.pictureBox(2)->pixmap().isNull());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(tab.pictureBox(2), &enter);
    EXPECT_TRUE(tab.picturePopup()->isVisible());
    EXPECT_EQ(tab.picturePopup()->width(), 131);
    EXPECT_EQ(tab.picturePopup()->x(), tab.pictureBox(2)->mapTo(&tab, QPoint(0, 0)).x());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tab.pictureBox(2), &leave);
    EXPECT_FALSE(tab.picturePopup()->isVisible());
    QApplication::sendEvent(tab.pictureBox(3), &enter); // no picture: no popup
    EXPECT_FALSE(tab.picturePopup()->isVisible());

    // The right-click menu of "自動設定" holds the two modes, one checked.
    EXPECT_TRUE(tab.modeAction(0)->isChecked());
    tab.modeAction(1)->trigger();
    EXPECT_EQ(tab.editor()->captureMode(), ChapterEditor::BetweenChapters);
    EXPECT_FALSE(tab.modeAction(0)->isChecked());
    EXPECT_TRUE(tab.modeAction(1)->isChecked());

    // The strip's time and picture commands land in the parts.
    auto* strip = qobject_cast<FrameStripPanel*>(tab.stripPage());
    ASSERT_NE(strip, nullptr);
    emit strip->timePicked(4, 61.0);
    EXPECT_EQ(tab.timeField(4)->text(), QStringLiteral("61"));
    EXPECT_EQ(strip->partTime(4), QStringLiteral("61"));
    QSignalSpy finished(tab.editor(), &ChapterEditor::captureFinished);
    emit strip->pictureRequested(5, 1.0);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(QFile::exists(f.p.temp() + QStringLiteral("tempPart5.jpg")));
    EXPECT_FALSE(tab.pictureBox(5)->pixmap().isNull());
    emit strip->seekRequested(0.5);
    EXPECT_NEAR(preview->currentPosition(), 0.5, 1e-6);
    // A scene mark sets the part selected on the parts page.
    tab.selector(2)->click();
    EXPECT_EQ(strip->selectedPart(), 2);
    // The preview paused: the frame index, in the strip's third mode, starts where it stopped.
    tab.innerTabs()->setCurrentWidget(strip);
    strip->findChild<QSlider*>(QStringLiteral("modeSlider"))->setValue(3);
    preview->setCurrentPosition(1.0);
    preview->play();
    preview->pause();
    auto* first = strip->findChild<QLabel*>(QStringLiteral("thumbnail1"));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return first->accessibleName() == QStringLiteral("00:01") && !first->pixmap().isNull();
        },
        10000))
        << first->accessibleName().toStdString();
    // Scene changes found fill the parts without a time, in order.
    emit strip->scenesFound({65.0, 130.0, 200.0});
    const QStringList times = {QStringLiteral("65"), QStringLiteral("2"), QStringLiteral("1"),
                               QStringLiteral("61"), QStringLiteral("130")};
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(tab.timeField(k)->text(), times[k - 1]) << k;
}

// The position shown while a long movie plays never makes the window wider.
TEST(ChapterTab, ThePositionNeverWidensTheWindow) {
    TabFixture f(
        {{QStringLiteral("A"), QStringLiteral("3"), {}, TestMedia::path(TestMedia::Mp4_4x3)}});
    ChapterTab& tab = *f.tab;
    auto* strip = qobject_cast<FrameStripPanel*>(tab.stripPage());
    ASSERT_NE(strip, nullptr);
    const int before = tab.minimumSizeHint().width();
    tab.positionCaption()->setText(QStringLiteral("12345"));
    strip->setPosition(12345.678912);
    QApplication::processEvents();
    EXPECT_EQ(tab.minimumSizeHint().width(), before);
}

} // namespace
