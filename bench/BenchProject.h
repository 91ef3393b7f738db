#pragma once

#include "DiscBuild.h"
#include "DiscContract.h"
#include "MenuData.h"

#include <QDir>
#include <QFile>
#include <QString>

// The project the disc benchmarks build: 70 movies in seven folders below "movie\", a skin work
// copy of two 300 KB pictures, the player of the build's program folder and its runtime.
namespace BenchProject {

constexpr int Movies = 70;

// Below `root`. With `clipBytes` > 0 every movie's source is a sparse file of about that size
// (reading it costs no disk); with 0 the sources are not made.
inline DiscBuildInput make(const QString& root, qint64 clipBytes = 0) {
    DiscBuildInput in;
    in.projectPath = root + QStringLiteral("/Title/Bench/");
    in.appDir = QStringLiteral(BEXEL_APPDIR);
    in.tempDir = root + QStringLiteral("/$Temp/");
    in.runtime = true;
    QDir().mkpath(in.projectPath + Disc::dataFolder());
    QDir().mkpath(in.tempDir + Disc::skinFolder());
    QDir().mkpath(root + QStringLiteral("/videos"));
    for (const char* name : {"Main", "Film"}) {
        QFile f(in.tempDir + Disc::skinFolder() + QLatin1Char('/') + QLatin1String(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray(300 * 1024, 'p'));
    }
    QList<MovieRecord> movies;
    for (int i = 1; i <= Movies; ++i) {
        MovieRecord r;
        r.title = QStringLiteral("動画 %1").arg(i);
        r.time = 60.0f * float(i);
        r.size = QStringLiteral("640ｘ480");
        r.discPath = QStringLiteral("movie\\part%1\\動画%2.mp4").arg(i % 7).arg(i);
        r.source = root + QStringLiteral("/videos/clip%1.mp4").arg(i);
        if (clipBytes > 0) {
            QFile clip(r.source);
            if (clip.open(QIODevice::WriteOnly)) {
                clip.write("stand-in");
                clip.resize(clipBytes + i * 1000);
            }
        }
        movies.append(r);
        in.movies.append({r.discPath, r.source});
    }
    in.settings = MenuData::startValues();
    in.settings.menuTitle = QStringLiteral("ベンチマーク");
    MenuData::SaveProject(in.projectPath, in.settings, movies);
    return in;
}

} // namespace BenchProject
