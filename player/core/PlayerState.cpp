#include "PlayerState.h"

void PlayerState::load(const DiscFolder& folder) {
    disc = folder;
    settings = MenuData::readSettings(disc);
    movieCount = static_cast<qint16>(settings.movieCount);
    movies = MenuData::readMovies(disc, movieCount);
    recordsRead = static_cast<int>(movies.size());
    movies.resize(movieCount + 1);
    playList.resize(movieCount + 1);
    for (int i = 1; i <= movieCount; ++i)
        playList[i] = 1;
    currentMovie = 1;
    startPosition = 0;
    parts = {};
    playbackWindow = NoPlaybackWindow;
}
