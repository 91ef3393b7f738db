#pragma once

#include "MovieTable.h"

#include <QSize>
#include <QString>

#include <array>
#include <optional>

// One movie of the list as the editor holds it: typed values, shown as the grid's texts.
// A row inserted by the row bar or an empty project's row holds nothing: no duration, no size.
struct MovieRow {
    static constexpr int ColumnCount = 10;
    static constexpr int LastColumn = ColumnCount - 1;
    // The grid's columns: 0 the row number, 1..5 the movie, 6..9 hidden texts that move with it.
    enum Column {
        ColNumber = 0,
        ColTitle = 1,
        ColTime = 2,
        ColSize = 3,
        ColDisc = 4,
        ColSource = 5
    };
    static constexpr int FirstHidden = ColSource + 1;

    QString title;
    std::optional<double> duration; // running time in seconds
    QSize size;                     // picture size in pixels; invalid when unknown
    QString discPath;               // path on the disc, relative to the disc root
    QString source;                 // full path of the source file on this computer
    std::array<QString, ColumnCount - FirstHidden> hidden;
    bool marked = false;

    // The text the grid shows in a column (not the number column: that is the row's place).
    QString cell(int col) const;
    // Stores what the user typed into a column. A time is its leading number (none: unknown);
    // a size that is not width × height keeps the size as it was.
    void setCell(int col, const QString& text);
    // True when the row holds no movie (the single row of an empty project).
    bool isBlank() const { return title.isEmpty() && !size.isValid(); }

    static MovieRow fromRecord(const MovieRecord& record);
    MovieRecord record() const;

    // "640ｘ480" (the full-width letter x); empty for an invalid size.
    static QString sizeText(QSize size);
    // "640ｘ480" or "640x480" back to a size; invalid when the text is no size.
    static QSize parseSize(const QString& text);
    // A decimal number in the C locale, surrounding spaces ignored.
    static bool readsAsNumber(const QString& text, double* value = nullptr);

    bool operator==(const MovieRow&) const = default;
};
