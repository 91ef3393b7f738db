#include "MovieChecks.h"

#include "FileUtil.h"
#include "MovieListModel.h"

#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace MovieChecks {

QStringList mediumNames() {
    return {QStringLiteral("CD (650M)"), QStringLiteral("CD (700M)"), QStringLiteral("DVD (4.7G)"),
            QStringLiteral("DVD DL (8.5G)"), QStringLiteral("BD (25G)")};
}

ImageFit imageFit(qint64 sectors, int medium) {
    ImageFit fit;
    if (sectors < 0) {
        fit.text = QStringLiteral("イメージの大きさを計算しています…");
        return fit;
    }
    const int m = medium >= 0 && medium < int(MediumSectors.size()) ? medium : 0;
    QLocale c = QLocale::system();
    c.setNumberOptions(QLocale::DefaultNumberOptions); // digit grouping on, as FormatSize
    const qint64 left = MediumSectors[m] - sectors;
    fit.fits = left >= 0;
    fit.text = QStringLiteral("イメージ %1 セクタ（%2）：%3 に ")
                   .arg(c.toString(sectors), FileUtil::FormatSize(double(sectors) * 2048, 2),
                        mediumNames()[m]) +
               (fit.fits ? QStringLiteral("%1 セクタの空き").arg(c.toString(left))
                         : QStringLiteral("%1 セクタ入りません").arg(c.toString(-left)));
    return fit;
}

qint64 roundHalfEven(double value) {
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff > 0.5)
        return qint64(floor) + 1;
    if (diff < 0.5)
        return qint64(floor);
    return std::fmod(floor, 2.0) == 0.0 ? qint64(floor) : qint64(floor) + 1;
}

Meter meter(double total, double capacity) {
    Meter m;
    m.sizeText = FileUtil::FormatSize(total, 2) + QStringLiteral("\r\n") +
                 FileUtil::FormatSize(capacity - total, 2);
    m.percent = int(roundHalfEven(total / capacity * 100.0));
    m.overflow = m.percent > 100;
    if (m.overflow) {
        m.barFraction = 1.0;
        m.percentText = QStringLiteral("100%");
    } else {
        // Up to 100.5 % rounds to 100: the bar still stays inside its frame.
        m.barFraction = std::min(1.0, total / capacity);
        m.percentText = QString::number(m.percent) + QLatin1Char('%');
    }
    return m;
}

Meter imageMeter(qint64 sectors, int medium) {
    const int m = medium >= 0 && medium < int(MediumSectors.size()) ? medium : 0;
    Meter r = meter(double(std::max<qint64>(sectors, 0)) * 2048, double(MediumSectors[m]) * 2048);
    if (sectors > MediumSectors[m] && !r.overflow) {
        r.overflow = true;
        r.barFraction = 1.0;
        r.percentText = QStringLiteral("100%");
    }
    return r;
}

CheckResult CheckMovieFiles(MovieListModel& list, int medium, bool checkNameLength,
                            qint64 discFiles) {
    const QString crlf = QStringLiteral("\r\n");
    CheckResult r;
    r.total = std::max<qint64>(discFiles, 0);
    const int count = std::min(list.MovieCount(), list.dataRowCount());
    for (int i = 1; i <= count; ++i) {
        const QString path = list.text(i, MovieListModel::ColSource);
        if (FileUtil::FileExists(path))
            r.total += QFileInfo(path).size(); // 64-bit: files past 4 GB are common on DVD
        else
            r.message += crlf + QString::number(i) + QStringLiteral("番のファイルが存在しません。");
    }
    r.medium = medium >= 0 && medium < int(Capacities.size()) ? medium : 0;
    r.capacity = Capacities[r.medium];
    static_cast<Meter&>(r) = meter(double(r.total), double(r.capacity));
    if (checkNameLength) {
        for (int i = 1; i <= count; ++i) {
            const QString name = FileUtil::GetFileName(list.text(i, MovieListModel::ColDisc));
            if (name.size() > NameLengthLimit)
                r.message += crlf + QString::number(i) +
                             QStringLiteral("番のファイル名が長すぎます。") +
                             QString::number(name.size()) + QStringLiteral("文字");
        }
    }
    list.setMessageText(r.message);
    return r;
}

QStringList operationCaptions() {
    return {QStringLiteral("拡張子削除"), QStringLiteral("AからBの間を削除"),
            QStringLiteral("AからBの間だけ残して削除"), QStringLiteral("Aを削除"),
            QStringLiteral("AをBに置換")};
}

QString editTitle(const QString& title, int operation, const QString& a, const QString& b) {
    QString t = title;
    switch (operation) {
    case DeleteAToB:
    case KeepAToB: {
        // Both texts must occur; an empty text occurs nowhere.
        if (a.isEmpty() || b.isEmpty())
            return t;
        const qsizetype p1 = t.indexOf(a, 0, Qt::CaseInsensitive);
        const qsizetype q = t.lastIndexOf(b, -1, Qt::CaseInsensitive);
        if (p1 < 0 || q < 0)
            return t;
        const qsizetype p2 = q + b.size(); // just past the last B
        if (p2 <= p1) // the last B ends before the first A: nothing lies between them
            return t;
        if (operation == DeleteAToB)
            return t.left(p1) + t.mid(p2);
        return t.mid(p1, p2 - p1);
    }
    case DeleteA:
        if (!a.isEmpty())
            t.remove(a, Qt::CaseInsensitive);
        return t;
    case ReplaceAWithB:
        if (!a.isEmpty())
            t.replace(a, b, Qt::CaseInsensitive);
        return t;
    default: // RemoveExtension, also when no option is chosen
        if (t.size() >= 4 && t.at(t.size() - 4) == QLatin1Char('.'))
            t.chop(4);
        return t;
    }
}

void EditMarkedTitles(MovieListModel& list, const QString& a, const QString& b, int operation) {
    list.editMarkedTitles([&](const QString& title) { return editTitle(title, operation, a, b); });
}

} // namespace MovieChecks
