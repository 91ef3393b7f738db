#include "PlayerState.h"

#include "FileUtil.h"

void PlayerState::load(const DiscFolder& folder) {
    disc = folder;
    // Thumbnails without a "DefDir" are "01.jpg" and so on.
    settings = Disc::readSettings(disc, QStringLiteral("0"));
    iconFile = settings.icon.isEmpty() ? QString() : disc.programFile(settings.icon);
    movieCount = static_cast<qint16>(settings.movieCount());
    movies = Disc::readMovieTable(disc, movieCount + 1);
    recordsRead = static_cast<int>(movies.size());
    movies.resize(movieCount + 1);
    playList.resize(movieCount + 1);
    for (int i = 1; i <= movieCount; ++i)
        playList[i] = 1;
    currentMovie = 1;
    startPosition = 0;
    startMovie = 0;
    parts = {};
    playbackWindow = NoPlaybackWindow;
}

QString PlayerState::videoFile(int movie) const {
    if (movie < 1 || movie > movieCount || movie >= recordsRead)
        return {};
    const QString path = movies[movie].discPath;
    if (path.isEmpty())
        return {};
    const QString file = disc.programFile(path);
    return FileUtil::FileExists(file) ? file : QString();
}
