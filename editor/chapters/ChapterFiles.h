#pragma once

#include "DiscContract.h"

#include <QString>

// Where the chapter tab keeps its files: the project's data folder (the names the player reads
// come from the disc contract) and the editor's work folder, which holds the pictures made or
// chosen since the last save.
namespace ChapterFiles {

inline constexpr int PartCount = 5;
inline constexpr int MainTarget = 0; // picture targets: 0 the main picture, 1..5 the parts

// ProjectPath + "data/".
inline QString dataDir(const QString& projectPath) {
    return projectPath + Disc::dataFolder() + QLatin1Char('/');
}

// The name the editor gives part k's picture of movie N: "part" + N + "-" + k + ".jpg".
inline QString partPicture(int movie, int k) {
    return QStringLiteral("part%1-%2.jpg").arg(movie).arg(k);
}

// The picture of target t waiting in the work folder: "tempPart" + t + ".jpg".
inline QString pendingPicture(int target) {
    return QStringLiteral("tempPart%1.jpg").arg(target);
}

} // namespace ChapterFiles
