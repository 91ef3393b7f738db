#include "MovieList.h"

#include "FileUtil.h"

#include <algorithm>

void MovieList::reset(int n) {
    m_rows = QList<MovieRow>(std::max(n, 0));
}

void MovieList::insertBlank(int at) {
    m_rows.insert(std::clamp(at, 1, count() + 1) - 1, MovieRow{});
}

void MovieList::remove(int row) {
    if (validRow(row))
        m_rows.removeAt(row - 1);
}

QList<int> MovieList::markedRows() const {
    QList<int> out;
    for (int i = 1; i <= count(); ++i)
        if (row(i).marked)
            out.append(i);
    return out;
}

void MovieList::setAllMarks(bool marked) {
    for (MovieRow& r : m_rows)
        r.marked = marked;
}

MovieList::Move MovieList::moveMarkedUp(bool multiSelect) {
    for (int i = 1; i <= count(); ++i) {
        if (!row(i).marked)
            continue;
        if (i == 1)
            return {true, 0};
        m_rows.swapItemsAt(i - 1, i - 2); // the mark travels with its row
        if (!multiSelect)
            return {true, i - 1};
    }
    return {};
}

MovieList::Move MovieList::moveMarkedDown(bool multiSelect) {
    for (int i = count(); i >= 1; --i) {
        if (!row(i).marked)
            continue;
        if (i == count())
            return {true, 0};
        m_rows.swapItemsAt(i - 1, i);
        if (!multiSelect)
            return {true, i + 1};
    }
    return {};
}

bool MovieList::removeMarked(const std::function<void(int left)>& removed) {
    bool emptied = false;
    const int rounds = count();
    int i = 1;
    for (int round = 0; round < rounds; ++round) {
        if (i > count())
            break;
        if (!row(i).marked) {
            ++i;
            continue;
        }
        if (count() == 1) {
            m_rows[0] = MovieRow{}; // the list keeps one row
            emptied = true;
            continue;
        }
        remove(i);
        if (removed)
            removed(count());
    }
    return emptied;
}

bool MovieList::titleLess(const QString& a, const QString& b) {
    double x = 0, y = 0;
    const bool na = MovieRow::readsAsNumber(a, &x);
    const bool nb = MovieRow::readsAsNumber(b, &y);
    if (na && nb)
        return x < y;
    if (na != nb)
        return na;
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

void MovieList::sortByTitle() {
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const MovieRow& a, const MovieRow& b) {
        return titleLess(a.title, b.title);
    });
}

void MovieList::editMarkedTitles(const std::function<QString(const QString&)>& edit) {
    for (MovieRow& r : m_rows)
        if (r.marked)
            r.title = edit(r.title);
}

QStringList MovieList::discPathChoices(const QString& name, int upTo) const {
    QStringList out;
    for (int i = 1; i <= upTo && i <= count(); ++i) {
        const QString candidate = FileUtil::GetFileDir(row(i).discPath) + name;
        if (!candidate.isEmpty() && !out.contains(candidate))
            out.append(candidate);
    }
    return out;
}

void MovieList::load(const QList<MovieRecord>& records, int n) {
    reset(n);
    for (int i = 1; i <= count() && i < records.size(); ++i)
        row(i) = MovieRow::fromRecord(records[i]);
}

QList<MovieRecord> MovieList::records() const {
    QList<MovieRecord> out{MovieRecord{}};
    for (const MovieRow& r : m_rows)
        out.append(r.record());
    return out;
}

QStringList MovieList::sourceFiles(int upTo) const {
    QStringList out;
    for (int i = 1; i <= upTo && i <= count(); ++i)
        out.append(row(i).source);
    return out;
}
