#pragma once

#include "MovieRow.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The movies of the list and the operations on them as a whole: move the marked rows, insert,
// delete the marked rows, sort by title, edit the marked titles. Rows are numbered from 1 as
// the grid numbers them. No Qt model, no widgets: MovieListModel shows these rows.
class MovieList {
public:
    MovieList() = default;

    int count() const { return int(m_rows.size()); }
    bool validRow(int row) const { return row >= 1 && row <= count(); }
    const MovieRow& row(int r) const { return m_rows[r - 1]; }
    MovieRow& row(int r) { return m_rows[r - 1]; }
    const QList<MovieRow>& rows() const { return m_rows; }

    // `n` blank rows.
    void reset(int n);
    // A blank row at `at` (1..count()+1).
    void insertBlank(int at);
    void remove(int row);
    // The only row that holds nothing: a drop fills it instead of adding one.
    bool isSingleBlankRow() const { return count() == 1 && m_rows[0].isBlank(); }

    QList<int> markedRows() const;
    void setAllMarks(bool marked);

    // Result of a move of the marked rows: `stopped` when the move ended at once (the first row
    // is marked for up, the last for down, or one row moved with single selection), `movedTo`
    // the row the single moved mark went to (0 when none moved that way).
    struct Move {
        bool stopped = false;
        int movedTo = 0;
    };
    // A block of marked rows moves one place up, top row first; with single selection one row
    // moves and the move ends. Nothing moves when the first row is marked.
    Move moveMarkedUp(bool multiSelect);
    // The same downwards, from the bottom.
    Move moveMarkedDown(bool multiSelect);

    // Removes the marked rows, top to bottom. The last row left is emptied instead of removed;
    // true when that happened. `removed` runs after each removal with the count that is left.
    bool removeMarked(const std::function<void(int left)>& removed);

    // Sorts ascending by title: titles that read as numbers by value and before the others,
    // the others by letters without regard to case; equal titles keep their order.
    void sortByTitle();
    static bool titleLess(const QString& a, const QString& b);

    // Runs `edit` on the title of every marked row.
    void editMarkedTitles(const std::function<QString(const QString&)>& edit);

    // What the folder chooser offers for a file `name`: the name under every folder the disc
    // paths of rows 1..upTo use, each once, in row order.
    QStringList discPathChoices(const QString& name, int upTo) const;

    // Rows from a movie table (record 0 first); rows past the table stay blank.
    void load(const QList<MovieRecord>& records, int count);
    // Record 0 (empty) and one record per row, ready for MovieTable::writeFile.
    QList<MovieRecord> records() const;
    // The source files of rows 1..upTo.
    QStringList sourceFiles(int upTo) const;

private:
    QList<MovieRow> m_rows;
};
