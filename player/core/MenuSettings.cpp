#include "MenuSettings.h"

#include "DiscFolder.h"
#include "FileUtil.h"
#include "clsIniFile.h"

#include <algorithm>

namespace MenuData {

MenuSettings readSettings(const DiscFolder& disc) {
    MenuSettings s;
    {
        clsIniFile ini;
        const QString file = disc.dataFile(QStringLiteral("movie.ini"));
        const QString title = QStringLiteral("Title");
        s.title = ini.GetStrValue(file, title, QStringLiteral("Title"), QString());
        s.fileNum = ini.GetIntValue(file, title, QStringLiteral("FileNum"), 1);
        s.prefix = ini.GetStrValue(file, title, QStringLiteral("DefDir"), QStringLiteral("0"));
        s.url = ini.GetStrValue(file, QStringLiteral("Setting"), QStringLiteral("url"), QString());
        for (int j = 0; j < 3; ++j)
            s.codecNames[j] =
                ini.GetStrValue(file, QStringLiteral("Codec"),
                                QStringLiteral("Codec") + QString::number(j), QString());
    }
    // The movie table holds movies 1 to 70; a count outside that would index past it.
    s.movieCount = std::clamp(s.fileNum, 0, MovieTable::MaxMovies);
    {
        clsIniFile ini;
        const QString icon =
            ini.GetStrValue(disc.programFile(QStringLiteral("autorun.inf")),
                            QStringLiteral("autorun"), QStringLiteral("icon"), QString());
        if (!icon.isEmpty())
            s.iconFile = disc.programFile(icon);
    }
    return s;
}

QList<MovieRecord> readMovies(const DiscFolder& disc, int movieCount) {
    const int count = std::clamp(movieCount, 0, MovieTable::MaxMovies) + 1;
    const QString file = disc.dataFile(QStringLiteral("movie2.dat"));
    if (!FileUtil::FileExists(file))
        return {};
    return MovieTable::readFile(file, count);
}

} // namespace MenuData
