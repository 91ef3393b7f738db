#include "ListFixture.h"
#include "MovieGridView.h"
#include "MovieListModel.h"
#include "MovieListPanel.h"
#include "TestMedia.h"
#include "TestSupport.h"
#include "TextCodec.h"
#include "Twips.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

using namespace ListFixture;
using M = MovieListModel;

namespace {

class PanelTest : public testing::Test {
protected:
    void SetUp() override {
        panel.resize(1100, 760);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }

    M& list() { return *panel.model(); }

    void selectCell(int row, int col) { panel.grid()->setCurrentIndex(list().index(row - 1, col)); }

    // A point over a cell of the grid, in the panel's coordinates.
    QPoint overCell(int row, int col) {
        const QRect cell = panel.grid()->visualRect(list().index(row - 1, col));
        return panel.grid()->viewport()->mapTo(&panel, cell.center());
    }

    // Drags the files over `row` and drops them there, as a file manager does.
    bool dropOver(int row, const QStringList& paths) {
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls.append(QUrl::fromLocalFile(p));
        QMimeData mime;
        mime.setUrls(urls);
        const QPoint at = overCell(row, 1);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&panel, &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&panel, &move);
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&panel, &drop);
        return drop.isAccepted();
    }

    MovieListPanel panel;
};

TEST_F(PanelTest, GridIsLaidOut) {
    const int widths[] = {250, 3500, 1000, 800, 3500, 3000};
    for (int c = 0; c < 6; ++c) {
        // The size column is widened where the font needs it for "1920ｘ1080".
        if (c == M::ColSize)
            EXPECT_GE(panel.grid()->columnWidth(c), Twips::toPixels(widths[c]));
        else
            EXPECT_EQ(panel.grid()->columnWidth(c), Twips::toPixels(widths[c])) << c;
    }
    for (int c = 6; c < M::ColumnCount; ++c)
        EXPECT_EQ(panel.grid()->columnWidth(c), 0) << c;
    const QStringList headings{"",    "Title", "Time", "Size", "メディア上のファイル(相対パスで）",
                               "File"};
    for (int c = 0; c < headings.size(); ++c)
        EXPECT_EQ(list().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), headings[c]);
    EXPECT_GE(panel.grid()->rowHeight(0), panel.folderChooser()->sizeHint().height());
    EXPECT_EQ(list().dataRowCount(), 1);
    EXPECT_EQ(panel.grid()->currentIndex(), list().index(0, 1));
    EXPECT_FALSE(panel.cellEditor()->isVisible());
    EXPECT_EQ(panel.cellEditor()->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0x80));
    EXPECT_EQ(panel.fileCountField()->text(), QStringLiteral("1"));
    // The hint is broken between words, not inside "ください".
    EXPECT_EQ(panel.messageBox()->toPlainText(),
              QStringLiteral("上のグリッドにファイルを\nD&Dしてください。\n"));
    EXPECT_EQ(panel.percentLabel()->text(), QStringLiteral("0%"));
    EXPECT_EQ(panel.sizeLabel()->text(), QStringLiteral("MB"));
    // The chooser shows the medium the meter and the image's line measure against.
    EXPECT_EQ(panel.mediumChooser()->currentIndex(), 0);
    EXPECT_TRUE(panel.nameLengthBox()->isChecked());
    EXPECT_EQ(panel.meter()->barColor(), CapacityMeter::UsedColor);
    EXPECT_EQ(panel.sidePanel()->tabText(0), QStringLiteral("タイトル"));
    EXPECT_EQ(panel.sidePanel()->tabText(1), QStringLiteral("Disk"));
    EXPECT_EQ(panel.operationButton(0)->text(), QStringLiteral("拡張子削除"));
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(panel.operationButton(i)->isChecked());
}

// Parts Qt builds inside other controls (a combo box's line edit and list, a table's header and
// corner button, a tab bar's scroll buttons) are named by their owner.
bool insideAControl(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractItemView*>(p) ||
            qobject_cast<const QTabBar*>(p))
            return true;
    return false;
}

TEST_F(PanelTest, EveryControlHasAnAccessibleName) {
    int named = 0;
    for (QWidget* w : panel.findChildren<QWidget*>()) {
        const bool actable = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                             qobject_cast<QPlainTextEdit*>(w);
        if (!actable || insideAControl(w))
            continue;
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
        ++named;
    }
    EXPECT_GE(named, 25);
}

TEST_F(PanelTest, CellEditorKeys) {
    ListFixture::load(list(), {"A", "B", "C"});
    selectCell(1, 1);
    // A typed key opens the editor with that key.
    QTest::keyClick(panel.grid(), Qt::Key_X);
    ASSERT_TRUE(panel.cellEditor()->isVisible());
    EXPECT_EQ(panel.cellEditor()->text(), QStringLiteral("x"));
    QTest::keyClicks(panel.cellEditor(), QStringLiteral("yz"));
    // Enter stores it and moves one cell to the right.
    QTest::keyClick(panel.cellEditor(), Qt::Key_Return);
    EXPECT_FALSE(panel.cellEditor()->isVisible());
    EXPECT_EQ(list().text(1, 1), QStringLiteral("xyz"));
    EXPECT_EQ(panel.titleBox()->text(), QStringLiteral("xyz"));
    EXPECT_EQ(panel.grid()->currentIndex(), list().index(0, 2));

    // Escape discards the typing.
    selectCell(2, 1);
    QTest::keyClick(panel.grid(), Qt::Key_Return); // Enter opens with the cell's text
    ASSERT_TRUE(panel.cellEditor()->isVisible());
    EXPECT_EQ(panel.cellEditor()->text(), QStringLiteral("B"));
    QTest::keyClicks(panel.cellEditor(), QStringLiteral("ogus"));
    QTest::keyClick(panel.cellEditor(), Qt::Key_Escape);
    EXPECT_FALSE(panel.cellEditor()->isVisible());
    EXPECT_EQ(list().text(2, 1), QStringLiteral("B"));

    // Down stores and moves a row; Tab moves right; Enter on column 5 goes to column 6.
    QTest::keyClick(panel.grid(), Qt::Key_Q);
    QTest::keyClick(panel.cellEditor(), Qt::Key_Down);
    EXPECT_EQ(list().text(2, 1), QStringLiteral("q"));
    EXPECT_EQ(panel.grid()->currentIndex(), list().index(2, 1));
    QTest::keyClick(panel.grid(), Qt::Key_W);
    QTest::keyClick(panel.cellEditor(), Qt::Key_Tab);
    EXPECT_EQ(list().text(3, 1), QStringLiteral("w"));
    EXPECT_EQ(panel.grid()->currentIndex(), list().index(2, 2));
    selectCell(1, 5);
    QTest::keyClick(panel.grid(), Qt::Key_Space);
    EXPECT_EQ(panel.cellEditor()->text(), QStringLiteral("/videos/movie1.avi"));
    QTest::keyClick(panel.cellEditor(), Qt::Key_Enter);
    EXPECT_EQ(list().Col(), 6);
    EXPECT_EQ(list().Row(), 1);
    EXPECT_EQ(list().text(1, 5), QStringLiteral("/videos/movie1.avi"));
}

TEST_F(PanelTest, FolderChooserOpensOnColumnFourAndStoresOnLeaving) {
    ListFixture::load(list(), {"A", "B"});
    list().setText(2, 4, QStringLiteral("sub\\movie2.avi"));
    selectCell(1, 4);
    ASSERT_TRUE(panel.folderChooser()->isVisible());
    EXPECT_EQ(panel.folderChooser()->count(), 2);
    EXPECT_EQ(panel.folderChooser()->itemText(1), QStringLiteral("sub\\movie1.avi"));
    panel.folderChooser()->setCurrentIndex(1);
    selectCell(2, 1);
    EXPECT_FALSE(panel.folderChooser()->isVisible());
    EXPECT_EQ(list().text(1, 4), QStringLiteral("sub\\movie1.avi"));
}

TEST_F(PanelTest, ClicksMarkRowsAndTheSwitchClearsThem) {
    ListFixture::load(list(), {"A", "B", "C"});
    QTest::mouseClick(panel.grid()->viewport(), Qt::LeftButton, {},
                      panel.grid()->visualRect(list().index(1, 1)).center());
    EXPECT_EQ(list().markedRows(), QList<int>{2});
    EXPECT_EQ(panel.titleBox()->text(), QStringLiteral("B"));
    QTest::mouseClick(panel.multiSelectBox(), Qt::LeftButton);
    EXPECT_TRUE(list().multiSelect());
    EXPECT_TRUE(list().markedRows().isEmpty());
}

TEST_F(PanelTest, RowBarHintsAndButtons) {
    TestSupport::ScriptedMessages messages;
    messages.answer({MsgAnswer::Yes});
    const QList<std::pair<int, QString>> buttons{{0, "↑"},  {1, "↓"}, {2, "Ｘ"}, {3, "！"},
                                                 {5, "Ｓ"}, {6, "▽"}, {7, "ALL"}};
    const QStringList hints{"上へ", "下へ", "削除", "挿入", "ソート", "下へ", "ソート"};
    for (int k = 0; k < buttons.size(); ++k) {
        QPushButton* b = panel.rowBarButton(buttons[k].first);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), buttons[k].second);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(b, &enter);
        EXPECT_EQ(panel.hintLabel()->text(), hints[k]);
    }
    EXPECT_EQ(panel.rowBarButton(4), nullptr);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(panel.multiSelectBox(), &enter);
    EXPECT_EQ(panel.hintLabel()->text(), QStringLiteral("複数"));
    EXPECT_EQ(panel.multiSelectBox()->toolTip(), QStringLiteral("複数選択可"));

    QTest::mouseClick(panel.rowBarButton(3), Qt::LeftButton);
    EXPECT_EQ(list().MovieCount(), 2);
    EXPECT_EQ(panel.fileCountField()->text(), QStringLiteral("2"));
}

TEST_F(PanelTest, SidePanelFolds) {
    QPushButton* fold = panel.rowBarButton(6);
    QTest::mouseClick(fold, Qt::LeftButton);
    EXPECT_EQ(fold->text(), QStringLiteral("△"));
    EXPECT_EQ(panel.sidePanel()->width(), Twips::toPixels(435));
    EXPECT_EQ(panel.grid()->height(), Twips::toPixels(7575));
    QTest::mouseClick(fold, Qt::LeftButton);
    EXPECT_EQ(fold->text(), QStringLiteral("▽"));
    EXPECT_EQ(panel.sidePanel()->width(), Twips::toPixels(10395));
    EXPECT_EQ(panel.grid()->height(), Twips::toPixels(4275));
}

TEST_F(PanelTest, LoadFillsTreeStripAndSources) {
    QList<MovieRecord> records = recordsTitled({"A", "B", "C"});
    records[1].source = QStringLiteral("/clips/trip/a.mp4");
    records[2].source = QStringLiteral("/clips/trip/b.mp4");
    records[3].source = QStringLiteral("/clips/c.mp4");
    QSignalSpy loaded(&panel, &MovieListPanel::sourceFilesLoaded);
    const QStringList sources = panel.loadRecords(records, 3, QStringLiteral("Trip"));
    EXPECT_EQ(sources, (QStringList{"/clips/trip/a.mp4", "/clips/trip/b.mp4", "/clips/c.mp4"}));
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(panel.sourceFiles(), sources);
    EXPECT_EQ(panel.movieCount(), 3);
    EXPECT_EQ(panel.fileCountField()->text(), QStringLiteral("3"));
    EXPECT_EQ(panel.titleBox()->text(), QStringLiteral("A"));

    QTreeWidgetItem* root = panel.treeNode(QStringLiteral("project"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), QStringLiteral("Trip"));
    QTreeWidgetItem* trip = panel.treeNode(QStringLiteral("trip2"));
    ASSERT_NE(trip, nullptr);
    EXPECT_EQ(trip->childCount(), 2);
    EXPECT_EQ(MovieListPanel::treeImage(trip), 2);
    EXPECT_EQ(MovieListPanel::treeImage(panel.treeNode(QStringLiteral("a.mp43"))), 4);
    EXPECT_EQ(panel.treeNode(QStringLiteral("clips1"))->childCount(), 2);
    trip->setExpanded(true);
    EXPECT_EQ(MovieListPanel::treeImage(trip), 3);
    trip->setExpanded(false);
    EXPECT_EQ(MovieListPanel::treeImage(trip), 2);
    root->setExpanded(false);
    EXPECT_EQ(MovieListPanel::treeImage(root), 1);

    ASSERT_EQ(panel.numberStrip()->rowCount(), 3);
    EXPECT_EQ(panel.numberStrip()->item(2, 0)->text(), QStringLiteral("3"));
    EXPECT_EQ(panel.numberStrip()->columnWidth(1), Twips::toPixels(250));

    EXPECT_EQ(panel.records(), records);

    panel.loadRecords({}, 0);
    EXPECT_EQ(list().dataRowCount(), 0);
    EXPECT_EQ(panel.numberStrip()->rowCount(), 0);
    EXPECT_EQ(panel.folderTree()->topLevelItemCount(), 1);
    EXPECT_EQ(panel.treeNode(QStringLiteral("trip2")), nullptr);
}

TEST_F(PanelTest, RecordsKeepWhatIsStillBeingTyped) {
    ListFixture::load(list(), {"A", "B"});
    // After a load the title box edits row 1.
    QTest::keyClicks(panel.titleBox(), QStringLiteral("!"));
    EXPECT_EQ(panel.records()[1].title, QStringLiteral("A!"));
    selectCell(1, 1);
    selectCell(2, 1);
    QTest::keyClick(panel.grid(), Qt::Key_N);
    EXPECT_EQ(panel.records()[2].title, QStringLiteral("n"));
    EXPECT_EQ(panel.records()[1].title, QStringLiteral("A!"));
}

TEST_F(PanelTest, CheckButtonShowsTheFindings) {
    QTest::mouseClick(panel.checkButton(), Qt::LeftButton);
    EXPECT_EQ(panel.messageBox()->toPlainText(), QStringLiteral("\n1番のファイルが存在しません。"));
    EXPECT_EQ(panel.mediumChooser()->currentIndex(), 0);
    EXPECT_EQ(panel.percentLabel()->text(), QStringLiteral("0%"));
    EXPECT_EQ(panel.sizeLabel()->text(), QStringLiteral("0\n650 MB"));
    EXPECT_EQ(panel.meter()->barWidth(), 0);
}

TEST_F(PanelTest, ExecuteEditsTheMarkedTitles) {
    ListFixture::load(list(), {"my_clip_1", "my_clip_2"});
    selectCell(1, 1);
    selectCell(2, 1);
    list().click();
    panel.textA()->setText(QStringLiteral("_"));
    panel.textB()->setText(QStringLiteral(" "));
    panel.operationButton(4)->setChecked(true);
    QTest::mouseClick(panel.executeButton(), Qt::LeftButton);
    EXPECT_EQ(titles(list()), (QStringList{"my_clip_1", "my clip 2"}));
    EXPECT_EQ(panel.titleBox()->text(), QStringLiteral("my clip 2"));
}

TEST_F(PanelTest, SecondLoadClearsTheFirstProject) {
    ListFixture::load(list(), {"A", "B"});
    QTest::mouseClick(panel.checkButton(), Qt::LeftButton);
    panel.clear();
    EXPECT_EQ(list().dataRowCount(), 1);
    EXPECT_EQ(panel.fileCountField()->text(), QStringLiteral("1"));
    EXPECT_EQ(panel.titleBox()->text(), QString());
    EXPECT_EQ(panel.percentLabel()->text(), QStringLiteral("0%"));
    // The hint is broken between words, not inside "ください".
    EXPECT_EQ(panel.messageBox()->toPlainText(),
              QStringLiteral("上のグリッドにファイルを\nD&Dしてください。\n"));
}

// --- what a screen reader and a reading user see ---

// Searches the accessibility tree below `root` for the interface of `widget`, as a screen
// reader walks it.
QAccessibleInterface* findAccessible(QAccessibleInterface* root, const QObject* widget) {
    if (!root)
        return nullptr;
    if (root->object() == widget)
        return root;
    for (int i = 0; i < root->childCount(); ++i)
        if (QAccessibleInterface* hit = findAccessible(root->child(i), widget))
            return hit;
    return nullptr;
}

QString accessibleName(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

TEST_F(PanelTest, LabelsThatShowValuesAreReadAsTheirValues) {
    ListFixture::load(list(), {"A"});
    QTest::mouseClick(panel.checkButton(), Qt::LeftButton);
    EXPECT_EQ(accessibleName(panel.percentLabel()), QStringLiteral("0%"));
    EXPECT_EQ(accessibleName(panel.sizeLabel()), QStringLiteral("0 / 650 MB"));
    EXPECT_EQ(accessibleName(panel.fileCountField()), QStringLiteral("1"));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(panel.rowBarButton(MovieListModel::Sort), &enter);
    EXPECT_EQ(accessibleName(panel.hintLabel()), QStringLiteral("ソート"));
    panel.loadRecords(recordsTitled({"A", "B", "C"}), 3);
    EXPECT_EQ(accessibleName(panel.fileCountField()), QStringLiteral("3"));
}

TEST_F(PanelTest, InCellControlsAreOnTheAccessibilityTreeWhileOpen) {
    ListFixture::load(list(), {"A", "B"});
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&panel);
    ASSERT_NE(root, nullptr);
    selectCell(1, 1);
    QTest::keyClick(panel.grid(), Qt::Key_Return);
    ASSERT_TRUE(panel.cellEditor()->isVisible());
    QAccessibleInterface* editor = findAccessible(root, panel.cellEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(QAccessible::Name), QStringLiteral("セルの編集"));
    EXPECT_FALSE(editor->state().invisible);
    EXPECT_EQ(editor->text(QAccessible::Value), QStringLiteral("A"));
    QTest::keyClick(panel.cellEditor(), Qt::Key_Escape);
    selectCell(2, 4);
    ASSERT_TRUE(panel.folderChooser()->isVisible());
    QAccessibleInterface* chooser = findAccessible(root, panel.folderChooser());
    ASSERT_NE(chooser, nullptr);
    EXPECT_FALSE(chooser->state().invisible);
    // The chooser still covers its cell.
    const QRect cell = panel.grid()->visualRect(list().index(1, 4));
    EXPECT_EQ(panel.folderChooser()->geometry().topLeft(),
              panel.grid()->viewport()->mapTo(&panel, cell.topLeft()));
}

TEST_F(PanelTest, TheCellEditorStaysOnItsCellWhenTheGridScrolls) {
    QStringList many;
    for (int i = 0; i < 40; ++i)
        many.append(QString::number(i));
    ListFixture::load(list(), many);
    selectCell(3, 1);
    QTest::keyClick(panel.grid(), Qt::Key_Return);
    ASSERT_TRUE(panel.cellEditor()->isVisible());
    panel.grid()->verticalScrollBar()->setValue(panel.grid()->verticalScrollBar()->value() + 2);
    const QRect cell = panel.grid()->visualRect(list().index(2, 1));
    EXPECT_EQ(panel.cellEditor()->geometry().topLeft(),
              panel.grid()->viewport()->mapTo(&panel, cell.topLeft()));
}

TEST_F(PanelTest, RowMarksAreTheRowsCheckState) {
    ListFixture::load(list(), {"A", "B"});
    list().setMarked(2, true);
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(panel.grid());
    ASSERT_NE(grid, nullptr);
    QAccessibleTableInterface* table = grid->tableInterface();
    ASSERT_NE(table, nullptr);
    for (int col = 1; col <= 5; ++col) {
        QAccessibleInterface* unmarked = table->cellAt(0, col);
        QAccessibleInterface* marked = table->cellAt(1, col);
        ASSERT_NE(unmarked, nullptr);
        ASSERT_NE(marked, nullptr);
        EXPECT_TRUE(marked->state().checkable) << col;
        EXPECT_TRUE(marked->state().checked) << col;
        EXPECT_FALSE(unmarked->state().checked) << col;
    }
    // The mark is painted as colours; a click toggles it once, through the list.
    QTest::mouseClick(panel.grid()->viewport(), Qt::LeftButton, {},
                      panel.grid()->visualRect(list().index(0, 1)).center());
    EXPECT_EQ(list().markedRows(), QList<int>{1});
}

TEST_F(PanelTest, SizesAreReadableAndCutCellsShowTheirTextInATip) {
    ListFixture::load(list(), {"A"});
    list().setText(1, M::ColSize, QStringLiteral("1920ｘ1080"));
    EXPECT_TRUE(panel.grid()->cutText(list().index(0, M::ColSize)).isEmpty());
    EXPECT_GE(panel.grid()->columnWidth(M::ColSize), Twips::toPixels(800));
    const QString longTitle = QString(200, QLatin1Char('w'));
    list().setText(1, M::ColTitle, longTitle);
    EXPECT_EQ(panel.grid()->cutText(list().index(0, M::ColTitle)), longTitle);
    // Resting the pointer on the cut cell shows it whole.
    const QPoint at = panel.grid()->visualRect(list().index(0, M::ColTitle)).center();
    QHelpEvent help(QEvent::ToolTip, at, panel.grid()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(panel.grid()->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), longTitle);
    EXPECT_TRUE(panel.grid()->cutText(list().index(0, M::ColNumber)).isEmpty());
}

TEST_F(PanelTest, TheNumberStripStaysHidden) {
    panel.loadRecords(recordsTitled({"A", "B", "C", "D", "E", "F"}), 6);
    EXPECT_FALSE(panel.numberStrip()->isVisible());
    EXPECT_EQ(panel.numberStrip()->rowCount(), 6);
}

TEST_F(PanelTest, TheFolderChooserOpensAgainOnTheSameCell) {
    ListFixture::load(list(), {"A", "B"});
    selectCell(1, 4);
    ASSERT_TRUE(panel.folderChooser()->isVisible());
    panel.grid()->setFocus(); // the chooser loses the focus and closes
    ASSERT_FALSE(panel.folderChooser()->isVisible());
    QTest::mouseClick(panel.grid()->viewport(), Qt::LeftButton, {},
                      panel.grid()->visualRect(list().index(0, 4)).center());
    EXPECT_TRUE(panel.folderChooser()->isVisible());
}

// Text typed through an input method, as Korean or an emoji comes in.
void typeThroughInputMethod(QWidget* w, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(w, &event);
}

TEST_F(PanelTest, ATypedTitleCp932CannotHoldIsWarnedWithWhatIsStored) {
    ListFixture::load(list(), {"A"});
    EXPECT_FALSE(panel.titleWarningLabel()->isVisible());
    panel.titleBox()->selectAll();
    typeThroughInputMethod(panel.titleBox(), QStringLiteral("Tom의 휴가"));
    ASSERT_TRUE(panel.titleWarningLabel()->isVisible());
    const QString stored = TextCodec::fromCp932(TextCodec::toCp932(QStringLiteral("Tom의 휴가")));
    EXPECT_TRUE(panel.titleWarningLabel()->text().contains(QStringLiteral("「") + stored +
                                                           QStringLiteral("」")))
        << panel.titleWarningLabel()->text().toStdString();
    EXPECT_EQ(accessibleName(panel.titleWarningLabel()), panel.titleWarningLabel()->text());
    panel.titleBox()->selectAll();
    typeThroughInputMethod(panel.titleBox(), QStringLiteral("海の日"));
    EXPECT_FALSE(panel.titleWarningLabel()->isVisible());

    // The cell editor on a title warns the same way while it is typed.
    selectCell(1, 1);
    QTest::keyClick(panel.grid(), Qt::Key_Return);
    typeThroughInputMethod(panel.cellEditor(), QStringLiteral("🎉"));
    EXPECT_TRUE(panel.titleWarningLabel()->isVisible());
    QTest::keyClick(panel.cellEditor(), Qt::Key_Escape);
    EXPECT_FALSE(panel.titleWarningLabel()->isVisible());
}

TEST_F(PanelTest, TheCapacityBarShowsWheneverThePercentageDoes) {
    // 1 % of the frame is less than its border here; "1%" still shows a bar.
    panel.meter()->setUsed(0.006, false);
    EXPECT_GE(panel.meter()->barWidth(), CapacityMeter::MinimumVisibleBar);
    panel.meter()->setUsed(0.004, false);
    EXPECT_LT(panel.meter()->barWidth(), CapacityMeter::MinimumVisibleBar);
    panel.meter()->setUsed(0, false);
    EXPECT_EQ(panel.meter()->barWidth(), 0);
}

// --- real drops of real clips ---

class DropTest : public PanelTest {
protected:
    void SetUp() override {
        if (TestMedia::dir().isEmpty() || !QDir(TestMedia::dir()).exists())
            GTEST_SKIP() << "no test media";
        PanelTest::SetUp();
    }

    int waitForDrop() {
        QSignalSpy done(&panel, &MovieListPanel::dropFinished);
        EXPECT_TRUE(panel.isProbing());
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
        if (QApplication::overrideCursor()) {
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        EXPECT_TRUE(panel.progressBar()->isVisible());
        EXPECT_TRUE(done.wait(60000));
        EXPECT_FALSE(panel.isProbing());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(panel.progressBar()->isVisible());
        return done.isEmpty() ? -1 : done[0][0].toInt();
    }
};

TEST_F(DropTest, ClipsGoBelowThePointerInReverseOrder) {
    ListFixture::load(list(), {"A", "B", "C", "D"});
    const QStringList paths{
        TestMedia::path(TestMedia::Mp4_4x3), TestMedia::path(TestMedia::Mp4_16x9),
        TestMedia::path(TestMedia::TextFile), TestMedia::path(TestMedia::Folder),
        TestMedia::path(TestMedia::Japanese)};
    ASSERT_TRUE(dropOver(2, paths));
    EXPECT_EQ(waitForDrop(), 4);

    // The folder brought the clip inside it.
    EXPECT_EQ(titles(list()), (QStringList{"A", "B", TestMedia::Japanese, "inside.mp4",
                                           TestMedia::Mp4_16x9, TestMedia::Mp4_4x3, "C", "D"}));
    EXPECT_EQ(list().text(3, M::ColSize), QStringLiteral("320ｘ240"));
    EXPECT_EQ(list().text(5, M::ColSize), QStringLiteral("320ｘ180"));
    EXPECT_EQ(list().text(6, M::ColSource), TestMedia::path(TestMedia::Mp4_4x3));
    EXPECT_EQ(list().text(3, M::ColDisc), TestMedia::Japanese);
    bool ok = false;
    const double seconds = list().text(6, M::ColTime).toDouble(&ok);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(seconds, 3.0, 0.2);
    EXPECT_EQ(panel.fileCountField()->text(), QStringLiteral("8"));
    EXPECT_EQ(column(list(), 0), numbers(8));
    EXPECT_EQ(panel.titleBox()->text(), TestMedia::Japanese);

    const QString message = panel.messageBox()->toPlainText();
    EXPECT_TRUE(
        message.contains(TestMedia::TextFile +
                         QStringLiteral("」は追加しませんでした（動画ファイルではありません）")))
        << message.toStdString();
}

// A dropped folder fills the list with the files directly in it, sorted by name; what is no
// movie is named.
TEST_F(DropTest, AFolderBringsItsMoviesByName) {
    TestSupport::TempFolder tmp;
    const QString folder = tmp.file(QStringLiteral("clips"));
    QDir().mkpath(folder + QStringLiteral("/deeper"));
    for (const char* name : {"b.mp4", "a.mp4", "c.avi"})
        ASSERT_TRUE(QFile::copy(TestMedia::path(TestMedia::Mp4_4x3),
                                folder + QLatin1Char('/') + QLatin1String(name)));
    ASSERT_TRUE(
        QFile::copy(TestMedia::path(TestMedia::Mp4_4x3), folder + QStringLiteral("/deeper/d.mp4")));
    ASSERT_TRUE(
        QFile::copy(TestMedia::path(TestMedia::TextFile), folder + QStringLiteral("/notes.txt")));
    ASSERT_TRUE(dropOver(1, {folder}));
    EXPECT_EQ(waitForDrop(), 3);
    EXPECT_EQ(titles(list()), (QStringList{"a.mp4", "b.mp4", "c.avi"}));
    const QString message = panel.messageBox()->toPlainText();
    EXPECT_TRUE(message.contains(
        QStringLiteral("「notes.txt」は追加しませんでした（動画ファイルではありません）")))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("deeper")));
}

TEST_F(DropTest, OneClipFillsTheNewProjectsRow) {
    ASSERT_TRUE(dropOver(1, {TestMedia::path(TestMedia::AviMjpeg)}));
    EXPECT_EQ(waitForDrop(), 1);
    EXPECT_EQ(list().MovieCount(), 1);
    EXPECT_EQ(list().text(1, M::ColTitle), TestMedia::AviMjpeg);
    EXPECT_EQ(list().text(1, M::ColSize), QStringLiteral("320ｘ180"));
    ASSERT_TRUE(dropOver(1, {TestMedia::path(TestMedia::AviMpeg4)}));
    EXPECT_EQ(waitForDrop(), 1);
    EXPECT_EQ(list().MovieCount(), 2);
    EXPECT_EQ(panel.fileCountField()->text(), QStringLiteral("2"));
}

TEST_F(DropTest, NothingButPicturesAndSoundAddsNothing) {
    ASSERT_TRUE(
        dropOver(1, {TestMedia::path(TestMedia::StillJpeg), TestMedia::path(TestMedia::AudioOnly),
                     TestMedia::path(TestMedia::EmptyFile)}));
    EXPECT_EQ(waitForDrop(), 0);
    EXPECT_EQ(list().MovieCount(), 1);
    EXPECT_EQ(list().text(1, M::ColTitle), QString());
    const QStringList lines = panel.messageBox()->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].contains(TestMedia::StillJpeg));
    EXPECT_TRUE(lines[1].contains(TestMedia::AudioOnly));
    EXPECT_TRUE(lines[2].contains(TestMedia::EmptyFile));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("空のファイルです")));
}

TEST_F(DropTest, RefusalsShowOnTheDiskTabAndANewDropClearsThem) {
    QTest::mouseClick(panel.rowBarButton(MovieListModel::SidePanel), Qt::LeftButton); // folded
    ASSERT_EQ(panel.sidePanel()->currentIndex(), 0);
    ASSERT_TRUE(dropOver(1, {TestMedia::path(TestMedia::TextFile)}));
    EXPECT_EQ(waitForDrop(), 0);
    EXPECT_EQ(panel.sidePanel()->tabText(panel.sidePanel()->currentIndex()),
              QStringLiteral("Disk"));
    EXPECT_TRUE(list().sidePanelOpen());
    EXPECT_TRUE(panel.messageBox()->toPlainText().contains(TestMedia::TextFile));
    ASSERT_TRUE(dropOver(1, {TestMedia::path(TestMedia::Mp4_4x3)}));
    EXPECT_EQ(waitForDrop(), 1);
    EXPECT_EQ(panel.messageBox()->toPlainText(), QString());
}

TEST_F(DropTest, TextThatIsNoFileIsRefused) {
    QMimeData mime;
    mime.setText(QStringLiteral("just words"));
    QDragEnterEvent enter(overCell(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&panel, &enter);
    EXPECT_FALSE(enter.isAccepted());
}

} // namespace
