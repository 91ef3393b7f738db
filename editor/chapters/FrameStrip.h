#pragma once

#include <QColor>
#include <QList>
#include <QString>

// What the frame strip shows, without a window: the mode, the page of each strip and which
// pages are already made, the minute and second the user pointed at, and where the thumbnails
// of a page are kept in the work folder. The minutes strip has a frame at the start of every
// minute, sixteen to a page; the seconds strip has one for every second of one minute, in four
// pages (the last holds seconds 48 to 60, second 60 being the next minute's start).
class FrameStripState {
public:
    enum class Mode { Minutes = 1, Seconds = 2, None = 3 };
    static constexpr int PageSize = 16;
    static constexpr int Columns = 4;
    static constexpr int SecondPages = 4;
    static constexpr int LastSecond = 60;

    // One thumbnail of the page shown: its box (1..16), its minute or second number, the time
    // it shows and the file it is kept in.
    struct Entry {
        int box = 0;
        int number = 0;
        double seconds = 0.0;
        QString file;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // The folder the thumbnails are written to; a separator is added when missing.
    void setWorkFolder(const QString& folder);
    QString workFolder() const { return m_workFolder; }

    // A movie is chosen: everything starts again (no page made, no page shown yet). The
    // duration counts in whole seconds; 0 when the length is not known.
    void setMovie(const QString& file, double durationSeconds);
    void clearMovie();
    bool hasMovie() const { return !m_file.isEmpty(); }
    QString movieFile() const { return m_file; }
    int duration() const { return m_duration; }

    Mode mode() const { return m_mode; }
    // Moves the mode slider. False (nothing changes but the indicator) in the no-strip mode or
    // without a movie; true when the strip is to be shown again.
    bool setMode(Mode mode);
    static QColor indicatorColour(Mode mode);
    QColor indicatorColour() const { return indicatorColour(m_mode); }

    int minutePageCount() const;
    int minutePage() const { return m_minutePage; }
    int secondPage() const { return m_secondPage; }
    QString minuteFlags() const { return m_minuteFlags; }
    QString secondFlags() const { return m_secondFlags; }
    int minuteStart() const { return m_minuteStart; }   // M, seconds
    int secondOffset() const { return m_secondOffset; } // S
    // The time the time-point buttons copy into a part: M + S.
    int currentTime() const { return m_minuteStart + m_secondOffset; }

    // "＜", "＞" and "<<"; true when the strip is to be shown again.
    bool previousPage();
    bool nextPage();
    bool backToMinutes();
    // A click at `x` on a bar `width` wide picks the page under it; true when it is shown.
    bool clickMinutesBar(double x, double width);
    bool clickSecondsBar(double x, double width);
    // Pointing at box 1..16 makes its time the current one; gives its time text, or an empty
    // text (and changes nothing) for a box without a thumbnail.
    QString hover(int box);
    // A double click on a minute opens its seconds; true when the seconds strip is shown.
    bool doubleClick(int box);

    // The thumbnails of the page shown now, in box order; empty without a strip to show.
    QList<Entry> pageEntries() const;
    // The entry in box 1..16 of the page shown now; box 0 when there is none.
    Entry entry(int box) const;
    // Whether the page shown now was made (its files are in the work folder), and marking a
    // page of a strip as made once its last thumbnail is written.
    bool pageMade() const;
    void setPageMade(Mode mode, int page);
    QString thumbnailFile(Mode mode, int number) const;

    // Geometry of a time bar `barWidth` wide for the mode shown: one unit (a minute or a
    // second) is `markerWidth` wide, the page window covers sixteen units from
    // `pageWindowLeft`, the marker sits at `markerLeft` (the current minute or second).
    double markerWidth(double barWidth) const;
    double pageWindowLeft(double barWidth) const;
    double markerLeft(double barWidth) const;

    // Whole seconds as "mm:ss", or "h:mm:ss" from an hour on (65 → 01:05, 3725 → 1:02:05).
    static QString timeText(int seconds);

private:
    int firstNumber() const;
    int lastNumber() const;
    int currentPage() const;

    QString m_workFolder;
    QString m_file;
    int m_duration = 0;
    Mode m_mode = Mode::Minutes;
    int m_minutePage = 0;
    int m_secondPage = 0;
    QString m_minuteFlags;
    QString m_secondFlags = QStringLiteral("0000");
    int m_minuteStart = 0;
    int m_secondOffset = 0;
    int m_secondsMadeFor = -1; // the minute whose second files are in the work folder
};
