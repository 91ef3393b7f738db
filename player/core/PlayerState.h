#pragma once

#include "DiscContract.h"
#include "DiscFolder.h"
#include "MovieTable.h"
#include "PartFile.h"

#include <QList>

#include <array>

// The state the whole player shares: one instance for the program.
struct PlayerState {
    // Codes of the playback window's state.
    enum PlaybackWindow : qint16 {
        NoPlaybackWindow = 0,
        JustOpened = 1,
        Idle = 2,
        PointerAtBottom = 3,
        PointerAtRight = 4,
        PointerInPicture = 5,
    };

    DiscFolder disc;
    Disc::MenuSettings settings;
    QString iconFile; // the picture autorun.inf names as the disc icon, or empty
    qint16 movieCount = 1;
    qint16 currentMovie = 1;   // 1-based
    qint32 startPosition = 0;  // seconds at which the next playback starts; 0 = the beginning
    qint16 startMovie = 0;     // the movie the start position was taken from; only it starts there
    QList<MovieRecord> movies; // 0 .. movieCount; entry 0 is never shown
    int recordsRead = 0;       // entries read whole from the movie table; the rest are empty
    QList<qint16> playList;    // 0 .. movieCount; 1 = takes part in continuous play
    std::array<PartRecord, PartFile::PartCount> parts{}; // of the movie last loaded
    qint16 playbackWindow = NoPlaybackWindow;

    // Reads the disc's settings and its movie table, and sets the start-up values.
    void load(const DiscFolder& folder);

    // The video file of movie m on the disc (the path as found), or empty when it has none.
    QString videoFile(int movie) const;
};
