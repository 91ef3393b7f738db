#include "FrameStrip.h"

#include "FileUtil.h"
#include "TimeText.h"

#include <algorithm>
#include <cmath>

void FrameStripState::setWorkFolder(const QString& folder) {
    m_workFolder = FileUtil::withSlash(folder);
}

void FrameStripState::setMovie(const QString& file, double durationSeconds) {
    m_file = file;
    // Whole seconds; a length that is not a number, negative or absurd counts as unknown.
    m_duration = std::isfinite(durationSeconds) && durationSeconds > 0 && durationSeconds < 1e8
                     ? int(durationSeconds)
                     : 0;
    m_minuteFlags = QString(minutePageCount(), QLatin1Char('0'));
    m_minutePage = 0;
    m_secondPage = 0;
    m_secondFlags = QStringLiteral("0000");
    m_minuteStart = 0;
    m_secondOffset = 0;
    m_secondsMadeFor = -1;
}

void FrameStripState::clearMovie() {
    setMovie(QString(), 0);
}

bool FrameStripState::setMode(Mode mode) {
    if (!hasMovie())
        return false;
    m_mode = mode;
    switch (mode) {
    case Mode::Minutes:
        if (m_minutePage == 0)
            m_minutePage = 1;
        m_secondPage = 0;
        m_secondFlags = QStringLiteral("0000");
        return true;
    case Mode::Seconds:
        if (m_secondPage == 0)
            m_secondPage = 1;
        // The second files hold one minute at a time: another minute is made again.
        if (m_secondsMadeFor != m_minuteStart)
            m_secondFlags = QStringLiteral("0000");
        return true;
    case Mode::None:
        return false;
    }
    return false;
}

QColor FrameStripState::indicatorColour(Mode mode) {
    switch (mode) {
    case Mode::Minutes:
        return QColor(128, 128, 255);
    case Mode::Seconds:
        return QColor(0, 255, 0);
    case Mode::None:
        return QColor(255, 128, 128);
    }
    return {};
}

int FrameStripState::minutePageCount() const {
    return m_duration / 60 / PageSize + 1;
}

bool FrameStripState::previousPage() {
    if (m_mode == Mode::Minutes && hasMovie() && m_minutePage > 1) {
        --m_minutePage;
        return true;
    }
    if (m_mode == Mode::Seconds && hasMovie() && m_secondPage > 1) {
        --m_secondPage;
        return true;
    }
    return false;
}

bool FrameStripState::nextPage() {
    if (m_mode == Mode::Minutes && hasMovie() && m_minutePage < minutePageCount()) {
        ++m_minutePage;
        return true;
    }
    if (m_mode == Mode::Seconds && hasMovie() && m_secondPage < SecondPages) {
        ++m_secondPage;
        return true;
    }
    return false;
}

bool FrameStripState::backToMinutes() {
    return setMode(Mode::Minutes);
}

bool FrameStripState::clickMinutesBar(double x, double width) {
    if (!hasMovie() || m_mode == Mode::None || width <= 0 || m_duration == 0)
        return false;
    const int page = int(std::floor(x / width * m_duration / (PageSize * 60.0))) + 1;
    m_minutePage = std::clamp(page, 1, minutePageCount());
    return m_mode == Mode::Minutes;
}

bool FrameStripState::clickSecondsBar(double x, double width) {
    if (!hasMovie() || m_mode == Mode::None || width <= 0)
        return false;
    const int page = int(std::floor(x / width * 60.0 / PageSize)) + 1;
    m_secondPage = std::clamp(page, 1, SecondPages);
    return m_mode == Mode::Seconds;
}

QString FrameStripState::hover(int box) {
    const Entry e = entry(box);
    if (e.box == 0)
        return {};
    if (m_mode == Mode::Minutes) {
        m_minuteStart = e.number * 60;
        // The time shown is the minute's start, and so is what a part takes from it.
        m_secondOffset = 0;
    } else {
        m_secondOffset = e.number;
    }
    return timeText(currentTime());
}

bool FrameStripState::doubleClick(int box) {
    if (m_mode != Mode::Minutes)
        return false;
    const Entry e = entry(box);
    if (e.box == 0)
        return false;
    m_minuteStart = e.number * 60;
    m_secondOffset = 0;
    m_secondPage = 1;
    return setMode(Mode::Seconds);
}

int FrameStripState::currentPage() const {
    return m_mode == Mode::Minutes ? m_minutePage : m_mode == Mode::Seconds ? m_secondPage : 0;
}

int FrameStripState::firstNumber() const {
    return (currentPage() - 1) * PageSize;
}

int FrameStripState::lastNumber() const {
    const int page = currentPage();
    if (m_mode == Mode::Minutes)
        return std::min(page * PageSize - 1, m_duration / 60);
    return std::min(page * PageSize - 1, LastSecond);
}

QList<FrameStripState::Entry> FrameStripState::pageEntries() const {
    QList<Entry> entries;
    if (!hasMovie() || m_duration == 0 || m_mode == Mode::None || currentPage() < 1)
        return entries;
    const int first = firstNumber();
    for (int n = first; n <= lastNumber(); ++n) {
        Entry e;
        e.box = n - first + 1;
        e.number = n;
        e.seconds = m_mode == Mode::Minutes ? n * 60.0 : double(m_minuteStart + n);
        e.file = thumbnailFile(m_mode, n);
        entries << e;
    }
    return entries;
}

FrameStripState::Entry FrameStripState::entry(int box) const {
    const QList<Entry> entries = pageEntries();
    if (box < 1 || box > entries.size())
        return {};
    return entries[box - 1];
}

bool FrameStripState::pageMade() const {
    const int page = currentPage();
    const QString& flags = m_mode == Mode::Minutes ? m_minuteFlags : m_secondFlags;
    return m_mode != Mode::None && page >= 1 && page <= flags.size() &&
           flags[page - 1] == QLatin1Char('1');
}

void FrameStripState::setPageMade(Mode mode, int page) {
    QString& flags = mode == Mode::Minutes ? m_minuteFlags : m_secondFlags;
    if (mode == Mode::None || page < 1 || page > flags.size())
        return;
    flags[page - 1] = QLatin1Char('1');
    if (mode == Mode::Seconds)
        m_secondsMadeFor = m_minuteStart;
}

QString FrameStripState::thumbnailFile(Mode mode, int number) const {
    if (m_workFolder.isEmpty() || mode == Mode::None)
        return {};
    return m_workFolder + QString::number(number) +
           (mode == Mode::Minutes ? QStringLiteral("tempH.bmp") : QStringLiteral("tempS.bmp"));
}

double FrameStripState::markerWidth(double barWidth) const {
    if (m_mode == Mode::Seconds)
        return barWidth / 60.0;
    return m_duration > 0 ? barWidth * 60.0 / m_duration : 0.0;
}

double FrameStripState::pageWindowLeft(double barWidth) const {
    const int page = std::max(1, currentPage());
    return PageSize * markerWidth(barWidth) * (page - 1);
}

double FrameStripState::markerLeft(double barWidth) const {
    const int unit = m_mode == Mode::Seconds ? m_secondOffset : m_minuteStart / 60;
    return unit * markerWidth(barWidth);
}

QString FrameStripState::timeText(int seconds) {
    return TimeText::durationText(seconds);
}
