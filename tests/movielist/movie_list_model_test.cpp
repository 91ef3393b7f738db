#include "ListFixture.h"
#include "MovieList.h"
#include "MovieListModel.h"
#include "MovieRow.h"
#include "TestSupport.h"
#include "TextCodec.h"
#include "TimeText.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace ListFixture;
using M = MovieListModel;

namespace {

// --- row bar ---

struct RowBarCase {
    const char* name;
    QStringList titles;
    int row; // the cell entered before marking (column 1)
    bool multi;
    QList<int> marks;
    int button;
    QList<MsgAnswer> answers;
    QStringList expectTitles;
    QList<int> expectMarks;
};

class RowBarTest : public testing::TestWithParam<RowBarCase> {};

TEST_P(RowBarTest, MovesDeletesInsertsSortsAndMarks) {
    const RowBarCase& c = GetParam();
    TestSupport::ScriptedMessages messages;
    for (MsgAnswer a : c.answers)
        messages.answer({a});
    M list;
    load(list, c.titles);
    list.setMultiSelect(c.multi);
    list.enterCell(c.row, M::ColTitle);
    for (int r : c.marks)
        list.setMarked(r, true);

    list.rowBar(c.button);

    EXPECT_EQ(titles(list), c.expectTitles);
    EXPECT_EQ(list.markedRows(), c.expectMarks);
    EXPECT_EQ(list.MovieCount(), c.expectTitles.size());
    EXPECT_EQ(list.dataRowCount(), c.expectTitles.size());
    EXPECT_EQ(column(list, M::ColNumber), numbers(int(c.expectTitles.size())));
    EXPECT_FALSE(list.ListBusy());
    // Every movie keeps its own cells: title and disc path stay together.
    for (int r = 1; r <= list.dataRowCount(); ++r) {
        const int movie = int(c.titles.indexOf(list.text(r, M::ColTitle)));
        if (movie >= 0)
            EXPECT_EQ(list.text(r, M::ColDisc), QStringLiteral("movie%1.avi").arg(movie + 1));
        else
            EXPECT_EQ(list.text(r, M::ColDisc), QString());
    }
}

const QStringList ABC{"A", "B", "C"};
const QStringList ABCD{"A", "B", "C", "D"};
constexpr auto Yes = MsgAnswer::Yes;
constexpr auto No = MsgAnswer::No;

INSTANTIATE_TEST_SUITE_P(
    Cases, RowBarTest,
    testing::Values(
        RowBarCase{"UpFirstRowMarked", ABC, 1, false, {1}, M::MoveUp, {}, ABC, {1}},
        RowBarCase{"UpFirstRowMarkedWithOthers", ABC, 1, true, {1, 3}, M::MoveUp, {}, ABC, {1, 3}},
        RowBarCase{
            "UpSingleOnePlace", ABCD, 3, false, {3}, M::MoveUp, {}, {"A", "C", "B", "D"}, {2}},
        RowBarCase{"UpBlock", ABCD, 2, true, {2, 3}, M::MoveUp, {}, {"B", "C", "A", "D"}, {1, 2}},
        RowBarCase{"DownLastRowMarked", ABC, 3, false, {3}, M::MoveDown, {}, ABC, {3}},
        RowBarCase{
            "DownLastRowMarkedWithOthers", ABC, 1, true, {1, 3}, M::MoveDown, {}, ABC, {1, 3}},
        RowBarCase{"DownSingleOnePlace", ABC, 1, false, {1}, M::MoveDown, {}, {"B", "A", "C"}, {2}},
        RowBarCase{
            "DownBlock", ABCD, 1, true, {1, 2}, M::MoveDown, {}, {"C", "A", "B", "D"}, {2, 3}},
        RowBarCase{"DeleteOnlyRow", {"A"}, 1, false, {1}, M::Delete, {Yes}, {""}, {}},
        RowBarCase{"DeleteNothingMarked", ABC, 2, false, {}, M::Delete, {Yes}, ABC, {}},
        RowBarCase{"DeleteRowsOneAndTwo", ABC, 1, true, {1, 2}, M::Delete, {Yes}, {"C"}, {}},
        RowBarCase{"DeleteEveryRow", ABC, 1, true, {1, 2, 3}, M::Delete, {Yes}, {""}, {}},
        RowBarCase{"DeleteLastRow", ABC, 3, false, {3}, M::Delete, {Yes}, {"A", "B"}, {}},
        RowBarCase{"DeleteAnsweredNo", ABC, 2, false, {2}, M::Delete, {No}, ABC, {2}},
        RowBarCase{
            "InsertBelowCurrent", ABC, 2, false, {}, M::Insert, {Yes}, {"A", "B", "", "C"}, {}},
        RowBarCase{"InsertBelowLast", ABC, 3, false, {}, M::Insert, {Yes}, {"A", "B", "C", ""}, {}},
        RowBarCase{"InsertAnsweredNo", ABC, 2, false, {}, M::Insert, {No}, ABC, {}},
        RowBarCase{
            "SortGeneric", {"10", "9", "a"}, 1, false, {}, M::Sort, {}, {"9", "10", "a"}, {}},
        RowBarCase{"SortMarksMoveWithRows",
                   {"b", "a", "c"},
                   1,
                   false,
                   {1},
                   M::Sort,
                   {},
                   {"a", "b", "c"},
                   {2}},
        RowBarCase{"SortNumbersBeforeText",
                   {"b", "2.5", "A", "-1"},
                   1,
                   false,
                   {},
                   M::Sort,
                   {},
                   {"-1", "2.5", "A", "b"},
                   {}},
        RowBarCase{"MarkAllMultiOn", ABC, 1, true, {}, M::MarkAll, {}, ABC, {1, 2, 3}},
        RowBarCase{"MarkAllMultiOff", ABC, 1, false, {}, M::MarkAll, {}, ABC, {}}),
    [](const testing::TestParamInfo<RowBarCase>& info) { return std::string(info.param.name); });

TEST(RowBar, DeleteAndInsertAskWithTheirCaptions) {
    TestSupport::ScriptedMessages messages;
    M list;
    load(list, ABC);
    list.enterCell(2, 1);
    list.rowBar(M::Delete);
    list.rowBar(M::Insert);
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("選択された行を削除します。"));
    EXPECT_EQ(messages.shown()[0].caption, QStringLiteral("行の削除確認"));
    EXPECT_EQ(messages.shown()[0].icon, MsgIcon::Question);
    EXPECT_EQ(messages.shown()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(messages.shown()[1].text, QStringLiteral("挿入"));
    EXPECT_EQ(messages.shown()[1].caption, QStringLiteral("行の挿入確認"));
}

TEST(RowBar, DeleteAndInsertKeepTheCountSignalled) {
    TestSupport::ScriptedMessages messages;
    messages.answer({MsgAnswer::Yes, MsgAnswer::Yes});
    M list;
    load(list, ABC);
    QSignalSpy counts(&list, &M::movieCountChanged);
    list.enterCell(2, 1);
    list.click();
    list.rowBar(M::Delete);
    list.rowBar(M::Insert);
    ASSERT_EQ(counts.size(), 2);
    EXPECT_EQ(counts[0][0].toInt(), 2);
    EXPECT_EQ(counts[1][0].toInt(), 3);
}

TEST(RowBar, MoveWithSingleSelectionKeepsOneMark) {
    M list;
    load(list, ABCD);
    list.enterCell(3, 1);
    list.click();
    list.rowBar(M::MoveUp);
    EXPECT_EQ(list.CurrentRow(), 2);
    // Clicking another row moves the mark there: never two marks with the switch off.
    list.enterCell(4, 1);
    list.click();
    EXPECT_EQ(list.markedRows(), QList<int>{4});
    EXPECT_EQ(titles(list), (QStringList{"A", "C", "B", "D"}));
}

TEST(RowBar, SortWithoutMarksLeavesTheCurrentRow) {
    M list;
    load(list, {"c", "b", "a"});
    list.enterCell(2, M::ColTitle);
    QSignalSpy top(&list, &M::scrollToTop);
    list.rowBar(M::Sort);
    EXPECT_EQ(titles(list), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(list.Row(), 2);
    EXPECT_EQ(list.CurrentRow(), 2);
    EXPECT_EQ(list.Col(), 1);
    EXPECT_EQ(top.size(), 1);
    // Moving on afterwards writes no stale title into any row.
    list.enterCell(1, M::ColTitle);
    list.enterCell(3, M::ColTitle);
    EXPECT_EQ(titles(list), (QStringList{"a", "b", "c"}));
}

TEST(RowBar, SortWithAMarkMakesItCurrent) {
    M list;
    load(list, {"c", "b", "a"});
    list.enterCell(1, M::ColTitle);
    list.click(); // "c"
    list.rowBar(M::Sort);
    EXPECT_EQ(list.markedRows(), QList<int>{3});
    EXPECT_EQ(list.CurrentRow(), 3);
    EXPECT_EQ(list.titleBoxText(), QStringLiteral("c"));
}

TEST(RowBar, TitleBoxFollowsTheMovedRow) {
    // A block moved up with its last row selected: moving on afterwards must not copy one
    // movie's title onto another.
    M list;
    load(list, ABC);
    list.setMultiSelect(true);
    list.enterCell(3, M::ColTitle);
    list.click();
    list.rowBar(M::MoveUp);
    EXPECT_EQ(titles(list), (QStringList{"A", "C", "B"}));
    list.enterCell(1, M::ColTitle);
    EXPECT_EQ(titles(list), (QStringList{"A", "C", "B"}));
}

TEST(RowBar, TypedTitleIsKeptThroughAMove) {
    M list;
    load(list, ABC);
    list.enterCell(2, M::ColTitle);
    list.click();
    list.setTitleBoxText(QStringLiteral("B2"));
    list.rowBar(M::MoveUp);
    EXPECT_EQ(titles(list), (QStringList{"B2", "A", "C"}));
    EXPECT_EQ(list.titleBoxText(), QStringLiteral("B2"));
}

TEST(RowBar, SwapCarriesTheHiddenColumns) {
    M list;
    load(list, ABC);
    list.setText(2, 7, QStringLiteral("hidden B"));
    list.enterCell(2, 1);
    list.click();
    list.rowBar(M::MoveUp);
    EXPECT_EQ(list.text(1, 7), QStringLiteral("hidden B"));
    EXPECT_EQ(list.text(2, 7), QString());
}

TEST(RowBar, InsertStopsAtTheMovieTableSize) {
    TestSupport::ScriptedMessages messages;
    messages.answer({MsgAnswer::Yes});
    M list;
    QStringList many;
    for (int i = 0; i < MovieTable::MaxMovies; ++i)
        many.append(QString::number(i));
    load(list, many);
    list.rowBar(M::Insert);
    EXPECT_EQ(list.MovieCount(), MovieTable::MaxMovies);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].buttons, MsgButtons::Ok);
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("70")));
}

TEST(RowBar, SidePanelFoldsAndOpens) {
    M list;
    QSignalSpy spy(&list, &M::sidePanelChanged);
    EXPECT_TRUE(list.sidePanelOpen());
    EXPECT_EQ(list.sidePanelCaption(), QStringLiteral("▽"));
    list.rowBar(M::SidePanel);
    EXPECT_FALSE(list.sidePanelOpen());
    EXPECT_EQ(list.sidePanelCaption(), QStringLiteral("△"));
    list.rowBar(M::SidePanel);
    EXPECT_EQ(list.sidePanelCaption(), QStringLiteral("▽"));
    EXPECT_EQ(spy.size(), 2);
}

TEST(RowBar, ActionsOnAnEmptyListDoNothingHarmful) {
    TestSupport::ScriptedMessages messages;
    messages.answer({MsgAnswer::Yes, MsgAnswer::Yes});
    M list;
    list.loadRecords({}, 0);
    for (int b : {M::MoveUp, M::MoveDown, M::Delete, M::Sort, M::MarkAll})
        list.rowBar(b);
    EXPECT_EQ(list.dataRowCount(), 0);
    list.rowBar(M::Insert);
    EXPECT_EQ(list.dataRowCount(), 1);
    EXPECT_EQ(list.MovieCount(), 1);
}

// --- marks and cells ---

TEST(Marks, ClickTogglesAndSingleSelectionFollowsTheClick) {
    M list;
    load(list, ABC);
    list.enterCell(1, 1);
    list.click();
    EXPECT_EQ(list.markedRows(), QList<int>{1});
    list.click();
    EXPECT_TRUE(list.markedRows().isEmpty());
    list.click();
    list.enterCell(3, 2);
    list.click();
    EXPECT_EQ(list.markedRows(), QList<int>{3});
    list.setMultiSelect(true);
    EXPECT_TRUE(list.markedRows().isEmpty());
    list.enterCell(1, 2);
    list.click();
    list.enterCell(2, 2);
    list.click();
    EXPECT_EQ(list.markedRows(), (QList<int>{1, 2}));
    list.setMultiSelect(false);
    EXPECT_TRUE(list.markedRows().isEmpty());
}

TEST(Marks, ArePaintedInHighlightColours) {
    M list;
    load(list, ABC);
    list.setMarked(2, true);
    const QModelIndex marked = list.index(1, 1);
    const QModelIndex plain = list.index(0, 1);
    EXPECT_EQ(list.data(plain, Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::white));
    EXPECT_EQ(list.data(plain, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
    EXPECT_EQ(list.data(marked, Qt::BackgroundRole).value<QBrush>().color(),
              QGuiApplication::palette().highlight().color());
}

TEST(TitleBox, MirrorsTheRowAndStoresEditsOnMove) {
    M list;
    load(list, ABC);
    QSignalSpy box(&list, &M::titleBoxChanged);
    list.enterCell(2, M::ColTitle);
    EXPECT_EQ(list.titleBoxText(), QStringLiteral("B"));
    EXPECT_FALSE(box.isEmpty());
    list.setTitleBoxText(QStringLiteral("Bee"));
    list.enterCell(3, M::ColTitle);
    EXPECT_EQ(list.text(2, 1), QStringLiteral("Bee"));
    EXPECT_EQ(list.titleBoxText(), QStringLiteral("C"));
    // Away from column 1 the box keeps its row.
    list.enterCell(1, M::ColTime);
    EXPECT_EQ(list.titleBoxText(), QStringLiteral("C"));
    EXPECT_EQ(list.CurrentRow(), 3);
}

// --- cell editor ---

TEST(CellEditor, StartsWithTheKeyOrTheCellText) {
    M list;
    load(list, ABC);
    list.enterCell(2, M::ColTitle);
    list.startEditing(QStringLiteral("x"));
    EXPECT_TRUE(list.editorVisible());
    EXPECT_EQ(list.editorText(), QStringLiteral("x"));
    list.startEditing(QStringLiteral("あ"));
    EXPECT_EQ(list.editorText(), QStringLiteral("あ"));
    list.startEditing();
    EXPECT_EQ(list.editorText(), QStringLiteral("B"));
}

TEST(CellEditor, LeavingStoresEscapeDiscards) {
    M list;
    load(list, ABC);
    list.enterCell(1, M::ColTitle);
    list.startEditing(QStringLiteral("N"));
    list.setEditorText(QStringLiteral("New"));
    list.editorDown();
    EXPECT_FALSE(list.editorVisible());
    EXPECT_EQ(list.text(1, 1), QStringLiteral("New"));
    EXPECT_EQ(list.Row(), 2);
    list.startEditing(QStringLiteral("Z"));
    list.cancelEditing();
    EXPECT_FALSE(list.editorVisible());
    EXPECT_EQ(list.text(2, 1), QStringLiteral("B"));
}

TEST(CellEditor, DoubleClickOpensOnTitleAndSourceOnly) {
    M list;
    load(list, ABC);
    for (int col : {1, 2, 3, 5}) {
        list.enterCell(1, col);
        list.doubleClick();
        EXPECT_EQ(list.editorVisible(), col == 1 || col == 5) << col;
        list.cancelEditing();
    }
}

struct NextCase {
    int row, col;
    int expectRow, expectCol;
};

class EditorNextTest : public testing::TestWithParam<NextCase> {};

TEST_P(EditorNextTest, EnterMovesRightAndWrapsOnlyFromTheLastColumn) {
    const NextCase& c = GetParam();
    M list;
    load(list, ABC);
    list.enterCell(c.row, c.col);
    list.startEditing(QStringLiteral("q"));
    list.editorNext();
    EXPECT_EQ(list.Row(), c.expectRow);
    EXPECT_EQ(list.Col(), c.expectCol);
    if (c.expectRow != c.row || c.expectCol != c.col) {
        EXPECT_EQ(list.text(c.row, c.col), QStringLiteral("q"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorNextTest,
                         testing::Values(NextCase{1, 1, 1, 2}, NextCase{2, 5, 2, 6},
                                         NextCase{1, 9, 2, 1}, NextCase{3, 9, 3, 9}));

TEST(CellEditor, ArrowsStopAtTheEnds) {
    M list;
    load(list, ABC);
    list.enterCell(1, 1);
    list.startEditing(QStringLiteral("a"));
    list.editorUp();
    EXPECT_EQ(list.Row(), 1);
    EXPECT_TRUE(list.editorVisible());
    list.enterCell(3, 1);
    list.startEditing(QStringLiteral("c"));
    list.editorDown();
    EXPECT_EQ(list.Row(), 3);
}

// --- folder chooser ---

TEST(FolderChooser, OffersTheNameUnderEveryFolderInUse) {
    M list;
    load(list, ABCD);
    list.setText(1, 4, QStringLiteral("a\\x.avi"));
    list.setText(2, 4, QStringLiteral("b\\y.avi"));
    list.setText(3, 4, QStringLiteral("z.avi"));
    list.setText(4, 4, QStringLiteral("a\\w.avi"));
    list.enterCell(1, M::ColDisc);
    EXPECT_TRUE(list.chooserVisible());
    EXPECT_EQ(list.chooserItems(), (QStringList{"a\\x.avi", "b\\x.avi", "x.avi"}));
    EXPECT_EQ(list.chooserText(), QStringLiteral("a\\x.avi"));
    EXPECT_EQ(list.CurrentCol(), 4);
    list.commitChooser(QStringLiteral("b\\x.avi"));
    EXPECT_FALSE(list.chooserVisible());
    EXPECT_EQ(list.text(1, 4), QStringLiteral("b\\x.avi"));
}

// --- drag and drop ---

TEST(Drop, DragRowIsTheRowBelowThePointer) {
    const QList<int> heights{20, 20, 20};
    struct Case {
        int y, expect;
    } cases[] = {{5, 1}, {19, 1}, {20, 2}, {39, 2}, {45, 3}, {65, 4}, {79, 4}, {85, -1}, {200, -1}};
    // Rows 1 to 4, 20 pixels each, below a heading 20 high: over the last row nothing changes.
    for (const Case& c : cases)
        EXPECT_EQ(M::dragRowAt(c.y, 20, 1, {20, 20, 20, 20}), c.expect) << c.y;
    EXPECT_EQ(M::dragRowAt(5, 20, 7, heights), 7); // over the heading: the top visible row
}

TEST(Drop, FirstFileFillsTheEmptyRowSecondInserts) {
    M list;
    EXPECT_EQ(list.dropFiles({movie(QStringLiteral("/v/one.mp4"), 95.5)}), 1);
    EXPECT_EQ(list.MovieCount(), 1);
    EXPECT_EQ(list.dataRowCount(), 1);
    EXPECT_EQ(list.text(1, 1), QStringLiteral("one.mp4"));
    EXPECT_EQ(list.text(1, 2), QStringLiteral("95.5"));
    EXPECT_EQ(list.text(1, 3), QStringLiteral("320ｘ240"));
    EXPECT_EQ(list.text(1, 4), QStringLiteral("one.mp4"));
    EXPECT_EQ(list.text(1, 5), QStringLiteral("/v/one.mp4"));
    EXPECT_EQ(list.titleBoxText(), QStringLiteral("one.mp4"));
    list.dropFiles({movie(QStringLiteral("/v/two.avi"), 2, 640, 480)});
    EXPECT_EQ(list.MovieCount(), 2);
    EXPECT_EQ(titles(list), (QStringList{"two.avi", "one.mp4"}));
    EXPECT_EQ(list.text(1, 3), QStringLiteral("640ｘ480"));
    EXPECT_EQ(column(list, 0), numbers(2));
}

TEST(Drop, SeveralFilesGoBelowThePointerInReverseOrder) {
    M list;
    load(list, ABCD);
    list.dragOver(M::dragRowAt(50, 20, 1, {20, 20, 20, 20})); // over row 2
    EXPECT_EQ(list.Row(), 3);
    list.dropFiles({movie("/v/1.mp4"), movie("/v/2.mp4"), movie("/v/3.mp4")});
    EXPECT_EQ(titles(list), (QStringList{"A", "B", "3.mp4", "2.mp4", "1.mp4", "C", "D"}));
    EXPECT_EQ(list.MovieCount(), 7);
    EXPECT_EQ(list.CurrentRow(), 3);
    EXPECT_EQ(list.Row(), 3);
    EXPECT_EQ(list.titleBoxText(), QStringLiteral("3.mp4"));
    EXPECT_EQ(column(list, 0), numbers(7));
}

TEST(Drop, OnAnEmptyTableMakesTheFirstRow) {
    M list;
    list.loadRecords({}, 0);
    list.dropFiles({movie("/v/1.mp4")});
    EXPECT_EQ(titles(list), QStringList{"1.mp4"});
    EXPECT_EQ(list.MovieCount(), 1);
}

TEST(Drop, LongNamesAreReportedButAdded) {
    const QString name64 = QString(60, QLatin1Char('n')) + QStringLiteral(".mp4");
    const QString name65 = QString(61, QLatin1Char('n')) + QStringLiteral(".mp4");
    M list;
    list.dropFiles({movie("/v/" + name64)});
    EXPECT_EQ(list.messageText(), M::startMessage());
    list.enterCell(1, 1);
    list.dropFiles({movie("/v/" + name65)});
    EXPECT_EQ(list.MovieCount(), 2);
    EXPECT_EQ(list.messageText(),
              QStringLiteral("1番のファイル名") + name65 + QStringLiteral("が長すぎます。65文字"));
}

TEST(Drop, DurationAndSizeTexts) {
    EXPECT_EQ(TimeText::secondsText(3.0), QStringLiteral("3"));
    EXPECT_EQ(TimeText::secondsText(5.005), QStringLiteral("5.005"));
    EXPECT_EQ(TimeText::secondsText(1.0 / 3.0), QStringLiteral("0.333333333333333"));
    EXPECT_EQ(TimeText::secondsText(7261.04), QStringLiteral("7261.04"));
}

TEST(Drop, ItemsThatAreNoMovieAreNamedAndLeftOut) {
    M list;
    list.dropFiles({movie("/v/good.mp4"), notMovie("/v/notes.txt", MediaInfo::Verdict::Unreadable),
                    notMovie("/v/folder/", MediaInfo::Verdict::Folder),
                    notMovie("/v/still.jpg", MediaInfo::Verdict::Still),
                    notMovie("/v/sound.m4a", MediaInfo::Verdict::NoVideo)});
    EXPECT_EQ(titles(list), QStringList{"good.mp4"});
    const QStringList lines = list.messageText().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("notes.txt")));
    EXPECT_TRUE(lines[0].contains(M::refusalReason(MediaInfo::Verdict::Unreadable)));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("「folder」")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("静止画")));
    EXPECT_TRUE(lines[3].contains(QStringLiteral("映像")));
}

TEST(Drop, StopsAtSeventyAndNamesTheFilesLeftOut) {
    M list;
    QStringList many;
    for (int i = 0; i < MovieTable::MaxMovies - 1; ++i)
        many.append(QString::number(i));
    load(list, many);
    list.enterCell(2, 1);
    EXPECT_EQ(list.dropFiles({movie("/v/fits.mp4"), movie("/v/left1.mp4"), movie("/v/left2.mp4")}),
              1);
    EXPECT_EQ(list.MovieCount(), MovieTable::MaxMovies);
    EXPECT_EQ(list.text(1, 1), QStringLiteral("0"));
    EXPECT_EQ(list.text(2, 1), QStringLiteral("fits.mp4"));
    const QString msg = list.messageText();
    EXPECT_TRUE(msg.contains(QStringLiteral("70"))) << msg.toStdString();
    EXPECT_TRUE(msg.contains(QStringLiteral("left1.mp4")));
    EXPECT_TRUE(msg.contains(QStringLiteral("left2.mp4")));
    EXPECT_FALSE(msg.contains(QStringLiteral("fits.mp4")));
    // Everything that was there is still there.
    EXPECT_EQ(list.text(MovieTable::MaxMovies, 1), QString::number(MovieTable::MaxMovies - 2));
}

// --- typed rows ---

TEST(Rows, HoldNumbersAndShowTheGridsTexts) {
    M list;
    list.dropFiles({movie("/v/a.mp4", 5.005, 1920, 1080)});
    const MovieRow& row = list.movies().row(1);
    ASSERT_TRUE(row.duration.has_value());
    EXPECT_DOUBLE_EQ(*row.duration, 5.005);
    EXPECT_EQ(row.size, QSize(1920, 1080));
    EXPECT_EQ(list.text(1, M::ColTime), QStringLiteral("5.005"));
    EXPECT_EQ(list.text(1, M::ColSize), QStringLiteral("1920ｘ1080"));
    list.setText(1, M::ColSize, QStringLiteral("640x480"));
    EXPECT_EQ(list.movies().row(1).size, QSize(640, 480));
    EXPECT_EQ(list.text(1, M::ColSize), QStringLiteral("640ｘ480"));
    list.setText(1, M::ColTime, QStringLiteral(" 95.5 "));
    EXPECT_EQ(*list.movies().row(1).duration, 95.5);
    // Typed times are read by their leading number, as saving reads them; a size that is no
    // size leaves the size as it was.
    const QList<QPair<QString, double>> times = {{QStringLiteral("95.5abc"), 95.5},
                                                 {QStringLiteral("12 sec"), 12.0},
                                                 {QStringLiteral("-3"), -3.0}};
    for (const auto& [typed, seconds] : times) {
        list.setText(1, M::ColTime, typed);
        ASSERT_TRUE(list.movies().row(1).duration.has_value()) << typed.toStdString();
        EXPECT_EQ(list.records()[1].time, float(seconds)) << typed.toStdString();
    }
    list.setText(1, M::ColTime, QStringLiteral("abc"));
    EXPECT_FALSE(list.movies().row(1).duration.has_value());
    for (const char* typed : {"640", "big", "640ｘ480ｘ2"}) {
        list.setText(1, M::ColSize, QString::fromUtf8(typed));
        EXPECT_EQ(list.text(1, M::ColSize), QStringLiteral("640ｘ480")) << typed;
    }
    list.setText(1, M::ColSize, QString());
    EXPECT_FALSE(list.movies().row(1).size.isValid());
    list.setMarked(1, true);
    EXPECT_TRUE(list.movies().row(1).marked);
    EXPECT_EQ(list.data(list.index(0, M::ColTitle), Qt::CheckStateRole).toInt(), Qt::Checked);
}

TEST(Rows, SizeTextsThatAreNoSize) {
    for (const char* text : {"", "640", "x480", "640ｘ", "axb", "-1ｘ5", "1ｘ2ｘ3"})
        EXPECT_FALSE(MovieRow::parseSize(QString::fromUtf8(text)).isValid()) << text;
    EXPECT_EQ(MovieRow::parseSize(QStringLiteral("720 ｘ 576")), QSize(720, 576));
}

TEST(Rows, ARecordComesBackAsItWasRead) {
    MovieRecord r = recordsTitled({"旅"})[1];
    r.time = 0.1f; // shown as the single it is, not as its double
    const MovieRow row = MovieRow::fromRecord(r);
    EXPECT_EQ(row.cell(M::ColTime), QStringLiteral("0.1"));
    EXPECT_EQ(row.record(), r);
}

TEST(List, OperationsWorkWithoutAModel) {
    MovieList movies;
    movies.load(recordsTitled({"c", "a", "b"}), 3);
    movies.row(1).marked = true;
    EXPECT_EQ(movies.moveMarkedDown(false).movedTo, 2);
    EXPECT_EQ(movies.row(2).title, QStringLiteral("c"));
    movies.sortByTitle();
    EXPECT_EQ(movies.markedRows(), QList<int>{3});
    movies.editMarkedTitles([](const QString& t) { return t.toUpper(); });
    EXPECT_EQ(movies.row(3).title, QStringLiteral("C"));
    int left = -1;
    EXPECT_FALSE(movies.removeMarked([&](int n) { left = n; }));
    EXPECT_EQ(left, 2);
    EXPECT_EQ(movies.count(), 2);
    movies.insertBlank(1);
    EXPECT_TRUE(movies.row(1).isBlank());
    EXPECT_EQ(movies.sourceFiles(3).size(), 3);
}

TEST(Drop, NamesCp932ChangesAreSaidWithWhatIsStored) {
    M list;
    const QString name = QStringLiteral("한국 여행.mp4");
    list.dropFiles({movie("/v/" + name), movie("/v/plain.mp4")});
    EXPECT_EQ(list.MovieCount(), 2);
    const QString stored = TextCodec::fromCp932(TextCodec::toCp932(name));
    ASSERT_NE(stored, name);
    const QString msg = list.messageText();
    EXPECT_TRUE(msg.contains(name)) << msg.toStdString();
    EXPECT_TRUE(msg.contains(QStringLiteral("「") + stored + QStringLiteral("」")))
        << msg.toStdString();
    EXPECT_TRUE(msg.contains(QStringLiteral("ディスク上のパス")));
    EXPECT_FALSE(msg.contains(QStringLiteral("plain.mp4")));
    EXPECT_TRUE(M::storedFormWarning(QStringLiteral("タイトル"), QStringLiteral("旅")).isEmpty());
}

TEST(Drop, EmptyFilesHaveTheirOwnReason) {
    TestSupport::TempFolder tmp;
    const QString empty = tmp.file(QStringLiteral("empty.mp4"));
    TestSupport::writeBytes(empty, {});
    M list;
    list.dropFiles({notMovie(empty, MediaInfo::Verdict::Unreadable)});
    EXPECT_TRUE(list.messageText().contains(QStringLiteral("空のファイルです")));
}

TEST(Drop, ANewDropClearsWhatTheLastOneSaid) {
    M list;
    QSignalSpy reported(&list, &M::dropReported);
    list.dropFiles({notMovie("/v/notes.txt", MediaInfo::Verdict::Unreadable)});
    EXPECT_EQ(reported.size(), 1);
    EXPECT_TRUE(list.messageText().contains(QStringLiteral("notes.txt")));
    list.dropFiles({movie("/v/good.mp4")});
    EXPECT_EQ(list.messageText(), QString());
    EXPECT_EQ(reported.size(), 1);
}

// --- loading and saving ---

TEST(Load, TimesAsShortestDecimal) {
    struct Case {
        float stored;
        const char* shown;
    } cases[] = {{95.5f, "95.5"},   {120.0f, "120"},         {0.0f, "0"},
                 {5.005f, "5.005"}, {3600.123f, "3600.123"}, {1000000.0f, "1000000"}};
    for (const Case& c : cases)
        EXPECT_EQ(TimeText::singleText(c.stored), QString::fromLatin1(c.shown)) << c.shown;
}

TEST(Load, FillsRowsAndReturnsTheSources) {
    M list;
    QList<MovieRecord> records = recordsTitled({"First", "Second"});
    records[1].time = 95.5f;
    records[2].discPath = QStringLiteral("sub\\second.avi");
    const QStringList sources = list.loadRecords(records, 2);
    EXPECT_EQ(sources, (QStringList{"/videos/movie1.avi", "/videos/movie2.avi"}));
    EXPECT_EQ(list.MovieCount(), 2);
    EXPECT_EQ(column(list, 0), numbers(2));
    EXPECT_EQ(list.text(1, 2), QStringLiteral("95.5"));
    EXPECT_EQ(list.text(2, 4), QStringLiteral("sub\\second.avi"));
    EXPECT_EQ(list.CurrentRow(), 1);
    EXPECT_EQ(list.Row(), 2);
    EXPECT_EQ(list.titleBoxText(), QStringLiteral("First"));
    EXPECT_EQ(list.records(), records);
}

TEST(Load, CountsAndShortTables) {
    M list;
    list.loadRecords({}, 1); // no movie table: one empty row
    EXPECT_EQ(list.dataRowCount(), 1);
    EXPECT_EQ(list.text(1, 1), QString());
    list.loadRecords({}, 0);
    EXPECT_EQ(list.dataRowCount(), 0);
    EXPECT_EQ(list.MovieCount(), 0);
    list.loadRecords(recordsTitled({"A"}), 3); // the table ends after the first movie
    EXPECT_EQ(titles(list), (QStringList{"A", "", ""}));
    list.loadRecords(recordsTitled({"A"}), 500);
    EXPECT_EQ(list.MovieCount(), MovieTable::MaxMovies);
    list.loadRecords({}, -4);
    EXPECT_EQ(list.MovieCount(), 0);
}

TEST(Load, SecondLoadStartsClean) {
    M list;
    load(list, ABC);
    list.setMultiSelect(true);
    list.setMarked(2, true);
    list.setMessageText(QStringLiteral("old"));
    list.enterCell(1, 1);
    list.startEditing(QStringLiteral("x"));
    load(list, {"Z"});
    EXPECT_TRUE(list.markedRows().isEmpty());
    EXPECT_FALSE(list.editorVisible());
    EXPECT_EQ(list.messageText(), M::startMessage());
    EXPECT_EQ(titles(list), QStringList{"Z"});
}

TEST(Save, RecordsReadTheCellsAndPendingEdits) {
    M list;
    load(list, ABC);
    list.setText(2, 2, QStringLiteral("12.25"));
    list.setText(3, 2, QStringLiteral("not a time"));
    list.enterCell(1, 1);
    list.startEditing(QStringLiteral("T"));
    list.commitPendingEdits();
    const QList<MovieRecord> r = list.records();
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[0], MovieRecord{});
    EXPECT_EQ(r[1].title, QStringLiteral("T"));
    EXPECT_EQ(r[2].time, 12.25f);
    EXPECT_EQ(r[3].time, 0.0f);
    EXPECT_EQ(MovieTable::decode(MovieTable::encode(r)).mid(0, 4), r);
}

TEST(FolderTree, SharedFoldersGiveOneNode) {
    const QList<M::FolderNode> nodes =
        M::folderTreeNodes({"/home/u/clips/a.mp4", "/home/u/clips/b.mp4", "C:\\movies\\c.avi", ""});
    QStringList keys, parents, images;
    for (const M::FolderNode& n : nodes) {
        keys << n.key;
        parents << n.parentKey;
        images << QString::number(n.image);
    }
    EXPECT_EQ(keys, (QStringList{"home1", "u2", "clips3", "a.mp44", "b.mp44", "C:1", "movies2",
                                 "c.avi3"}));
    EXPECT_EQ(parents, (QStringList{"project", "home1", "u2", "clips3", "clips3", "project", "C:1",
                                    "movies2"}));
    EXPECT_EQ(images, (QStringList{"2", "2", "2", "4", "4", "2", "2", "4"}));
}

} // namespace
