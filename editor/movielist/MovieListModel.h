#pragma once

#include "MediaProbe.h"
#include "MovieList.h"
#include "MovieTable.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The movie list of the "ファイル構成" tab as the grid shows it: the movies (a MovieList, shown
// as row 0 headings, movie i in row i, columns 0..9), the remembered cell, the cell editor and
// folder chooser state, the title box and message box texts, and the handlers of the user's
// clicks, keys and row bar buttons. It holds no widgets: MovieListPanel shows it in a
// QTableView (Qt row r is grid row r + 1) and forwards the user's actions to the handlers
// below; tests call the same handlers.
//
// Two notions of "current": Row()/Col() is the grid's cursor (the cell the view shows as
// current), CurrentRow()/CurrentCol() is the cell last entered for editing in column 1 or 4.
// RowSel() is the selection's end row, which the row bar and the drop read.
class MovieListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int ColumnCount = MovieRow::ColumnCount;
    static constexpr int LastColumn = MovieRow::LastColumn;
    using Column = MovieRow::Column;
    using enum MovieRow::Column;
    // Indexes of the row bar's buttons (4 is unused).
    enum RowBarButton {
        MoveUp = 0,
        MoveDown = 1,
        Delete = 2,
        Insert = 3,
        Sort = 5,
        SidePanel = 6,
        MarkAll = 7
    };
    static constexpr int LongNameLimit = 64;

    explicit MovieListModel(QObject* parent = nullptr);

    // Layout of the grid: width in twips and heading of each column.
    static int columnWidthTwips(int col);
    static QString heading(int col);

    // --- the grid's cells ---
    const MovieList& movies() const { return m_list; }
    int dataRowCount() const { return m_list.count(); }
    int MovieCount() const { return m_movieCount; }
    // The text of a cell: row 0 the headings, column 0 the row number.
    QString text(int row, int col) const;
    // Stores one cell of a movie (row 1..N, columns 1..9).
    void setText(int row, int col, const QString& text);
    bool isMarked(int row) const;
    void setMarked(int row, bool marked);
    QList<int> markedRows() const;
    bool multiSelect() const { return m_multiSelect; }
    // The multiple-selection switch; every change unmarks all rows.
    void setMultiSelect(bool on);

    int Row() const { return m_row; }
    int Col() const { return m_col; }
    int RowSel() const { return m_rowSel; }
    int CurrentRow() const { return m_currentRow; }
    int CurrentCol() const { return m_currentCol; }
    bool ListBusy() const { return m_listBusy; }

    // Current markers 1, row 1 current. Runs at start and after the grid is emptied.
    void SetupMovieGrid();
    // Back to the start state of a new window: one empty row, no marks, nothing being edited,
    // the message box's start text, `MovieCount` 1.
    void clear();

    // --- user events of the grid ---
    // The user moves the current cell (click, arrow key, the editor's Enter/Tab/arrows): the
    // cell-leaving handler, the move, then the selection-change handler.
    void enterCell(int row, int col);
    // A click on the current cell toggles its row's mark.
    void click();
    // Double click: the cell editor opens on columns 1 and 5 with the cell's text.
    void doubleClick();

    // --- cell editor `Writer1` ---
    // Opens the editor on the current cell. `typed` is the character of the key that opened it
    // (a printable or double-byte character), or empty for a double click, Enter, space and the
    // other control keys: then the editor starts with the cell's text. The caret goes to the end.
    void startEditing(const QString& typed = {});
    bool editorVisible() const { return m_editorVisible; }
    QString editorText() const { return m_editorText; }
    int editorRow() const { return m_editRow; }
    int editorCol() const { return m_editCol; }
    void setEditorText(const QString& text);
    // Escape: hides the editor, the cell keeps its text.
    void cancelEditing();
    // Enter or Tab: one cell to the right; from the last column to column 1 of the next row.
    void editorNext();
    void editorUp();
    void editorDown();

    // --- folder chooser `Writer3` for column 4 ---
    bool chooserVisible() const { return m_chooserVisible; }
    QStringList chooserItems() const { return m_chooserItems; }
    QString chooserText() const { return m_chooserText; }
    // The user typed into the chooser.
    void setChooserText(const QString& text) { m_chooserText = text; }
    // The chooser lost focus: its text goes into the cell last entered and it hides.
    void commitChooser(const QString& text);

    // --- title box `Text10` and message box `Text14` ---
    QString titleBoxText() const { return m_titleBox; }
    // The user typed into the title box; stored into the row when the user moves on.
    void setTitleBoxText(const QString& text);
    // The warning for the title being typed (title box, or the cell editor on a title): empty
    // when CP932 keeps it as typed.
    QString titleWarning() const { return m_titleWarning; }
    // CR LF separated lines.
    QString messageText() const { return m_message; }
    void setMessageText(const QString& text);
    static QString startMessage();

    // --- row bar `Command11` ---
    // Runs the button of that index; delete and insert ask first.
    void rowBar(int index);
    bool sidePanelOpen() const { return m_sidePanelOpen; }
    // "▽" while the side panel is open, "△" while it is folded away.
    QString sidePanelCaption() const;
    // Where messages are shown from (may be null).
    void setDialogParent(QWidget* parent) { m_dialogParent = parent; }

    // --- drag and drop ---
    // The row a drag at y (pixels from the grid's top) makes current: the row below the one
    // under the pointer, the top visible row over the heading, -1 (unchanged) below the last row.
    // `rowHeights` holds the heights of the rows from `topRow` on.
    static int dragRowAt(int y, int headingHeight, int topRow, const QList<int>& rowHeights);
    // Makes `row` the current row while files are dragged over the grid.
    void dragOver(int row);
    // Adds the probed files at the current row. Playable movies are added (in reverse order, all
    // at the drop row); others are named with the reason in the message box, as are the files
    // that would pass the movie table's 70. Returns the number of movies added.
    int dropFiles(const QList<MediaInfo>& files);
    // What a drop of `paths` brings: each file as it is, each folder as the files directly in
    // it, so that they stand in the list sorted by name (dropFiles adds in reverse order).
    static QStringList expandDrop(const QStringList& paths);
    static QString refusalReason(MediaInfo::Verdict verdict);
    // The reason for one refused file; an empty file is told apart from a damaged one.
    static QString refusalReason(const MediaInfo& file);
    // The grid's time texts (MovieRow's).
    // What a drop or a typed title says when CP932 cannot hold a text as it stands: empty when
    // it is kept as typed, else the line naming the text and what will be stored.
    static QString storedFormWarning(const QString& what, const QString& text);

    // --- loading and saving ---
    // Fills the list from a project: `movieCount` rows (clamped to 0..70); when `records` is not
    // empty (the movie table as read, record 0 first) row i takes record i. Returns column 5 of
    // rows 1..movieCount, in order, for the chapter tab's video list (empty when there was no
    // table).
    QStringList loadRecords(const QList<MovieRecord>& records, int movieCount);
    // Record 0 (empty) and one record per data row, ready for MovieTable::writeFile.
    QList<MovieRecord> records() const;
    // Column 5 of rows 1..MovieCount.
    QStringList sourceFiles() const;
    // Stores text still sitting in the cell editor, the folder chooser or the title box.
    void commitPendingEdits();

    // Runs `edit` on column 1 of every marked row, keeping the marks (title batch edit).
    void editMarkedTitles(const std::function<QString(const QString&)>& edit);

    // Nodes of the folder tree for the given source files: a node per path component, keyed by
    // component and depth, under the node "project"; duplicate keys are skipped.
    struct FolderNode {
        QString key;
        QString parentKey;
        QString text;
        int image = 2; // 2 folder, 4 file
    };
    static QList<FolderNode> folderTreeNodes(const QStringList& sources);

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The grid's cursor moved (not by the view).
    void currentCellChanged(int row, int col);
    void titleBoxChanged(const QString& text);
    void titleWarningChanged(const QString& warning);
    void messageChanged(const QString& text);
    void movieCountChanged(int count);
    void editorChanged();
    void chooserChanged();
    void sidePanelChanged(bool open);
    void scrollToTop();
    // A drop left lines in the message box (refused files, changed names, long names).
    void dropReported();

private:
    class Batch;
    friend class Batch;

    bool validRow(int row) const { return m_list.validRow(row); }
    void beginBatch();
    void endBatch();
    void cellChanged(int row, int col);
    void rowChanged(int row);
    void moveCursor(int row, int col);
    void setTitleBox(const QString& text);
    void setMovieCount(int count);
    void syncTitleBox();
    void refreshTitleWarning();
    void leaveCell();
    void selectionChanged();
    void openChooser();
    void hideEditor();
    bool moveUp();
    bool moveDown();
    void deleteMarked();
    void insertRow();
    void sortByTitle();
    void markAll();
    void toggleSidePanel();

    MovieList m_list;
    int m_movieCount = 1;
    bool m_multiSelect = false;
    int m_row = 1, m_col = 1, m_rowSel = 1;
    int m_currentRow = 1, m_currentCol = 1;
    bool m_listBusy = false;
    int m_rowBarS = 0; // the remembered selection end row while a row bar action runs

    bool m_editorVisible = false;
    QString m_editorText;
    int m_editRow = 0, m_editCol = 0;
    bool m_chooserVisible = false;
    QStringList m_chooserItems;
    QString m_chooserText;

    QString m_titleBox;
    QString m_titleWarning;
    QString m_message;
    bool m_messageFromDrop = false; // the message box holds what the last drop said
    bool m_sidePanelOpen = true;
    QWidget* m_dialogParent = nullptr;
    int m_batch = 0;
};
