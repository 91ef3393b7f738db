// Makes 70 small clips with the ffmpeg command, probes them all with MediaProbe in parallel
// while the event loop keeps running, then runs ffprobe on each of them one after another,
// and prints both times and their ratio. Goal: at least 30 times faster than ffprobe.

#include "MediaProbe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <cmath>
#include <cstdio>

namespace {

constexpr int ClipCount = 70;
constexpr double Goal = 30.0;

struct ClipRecipe {
    QString name;
    QStringList args;
};

ClipRecipe clipRecipe(const QString& dir, int i) {
    static const char* const sizes[] = {"320x240", "320x180", "256x192", "384x216"};
    const QString size = QString::fromLatin1(sizes[i % 4]);
    const int seconds = 2 + i % 3;
    const bool avi = i % 2 == 1;
    const QString name = QStringLiteral("%1/clip%2.%3")
                             .arg(dir)
                             .arg(i + 1, 2, 10, QLatin1Char('0'))
                             .arg(avi ? "avi" : "mp4");
    QStringList args{"-hide_banner",
                     "-loglevel",
                     "error",
                     "-nostdin",
                     "-y",
                     "-f",
                     "lavfi",
                     "-i",
                     QStringLiteral("testsrc2=size=%1:rate=25:duration=%2").arg(size).arg(seconds),
                     "-f",
                     "lavfi",
                     "-i",
                     QStringLiteral("sine=frequency=440:duration=%1").arg(seconds)};
    if (avi)
        args << "-c:v" << (i % 4 == 1 ? "mjpeg" : "mpeg4") << "-c:a"
             << "pcm_s16le";
    else
        args << "-c:v"
             << "libx264"
             << "-preset"
             << "ultrafast"
             << "-pix_fmt"
             << "yuv420p"
             << "-c:a"
             << "aac";
    args << "-shortest" << name;
    return {name, args};
}

bool makeClips(const QString& dir, QStringList& paths) {
    const int parallel = std::max(2, QThread::idealThreadCount());
    QList<QProcess*> running;
    bool ok = true;
    for (int i = 0; i < ClipCount || !running.isEmpty();) {
        while (i < ClipCount && running.size() < parallel) {
            const ClipRecipe recipe = clipRecipe(dir, i++);
            auto* process = new QProcess;
            process->start(QStringLiteral("ffmpeg"), recipe.args);
            running << process;
            paths << recipe.name;
        }
        QProcess* first = running.takeFirst();
        first->waitForFinished(60000);
        ok = ok && first->exitStatus() == QProcess::NormalExit && first->exitCode() == 0;
        delete first;
    }
    return ok;
}

// The duration ffprobe prints for one file; negative when it failed.
double ffprobeDuration(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("ffprobe"),
                  {"-v", "error", "-show_entries", "format=duration:stream=width,height", "-of",
                   "default=noprint_wrappers=1", path});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return -1;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        if (line.startsWith("duration="))
            return line.mid(9).toDouble();
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "bench_probe: no temporary folder\n");
        return 2;
    }
    std::printf("Making %d clips with ffmpeg ...\n", ClipCount);
    std::fflush(stdout);
    QStringList paths;
    if (!makeClips(dir.path(), paths)) {
        std::fprintf(stderr, "bench_probe: ffmpeg failed (is it installed?)\n");
        return 2;
    }

    // Ours: all files in parallel off the event loop, which goes on ticking meanwhile.
    QElapsedTimer ticks;
    qint64 lastTick = 0;
    qint64 longestStall = 0;
    QTimer heartbeat;
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = ticks.nsecsElapsed();
        longestStall = std::max(longestStall, now - lastTick);
        lastTick = now;
    });
    QFutureWatcher<MediaInfo> watcher;
    int resultsDelivered = 0;
    QObject::connect(&watcher, &QFutureWatcherBase::resultReadyAt,
                     [&](int) { ++resultsDelivered; });
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &app, &QCoreApplication::quit);
    QElapsedTimer ours;
    ours.start();
    ticks.start();
    heartbeat.start();
    watcher.setFuture(MediaProbe::probeAsync(paths));
    app.exec();
    const double oursMs = ours.nsecsElapsed() / 1e6;
    heartbeat.stop();
    const QList<MediaInfo> results = watcher.future().results();

    int movies = 0;
    for (const MediaInfo& info : results)
        movies += info.isPlayableMovie() ? 1 : 0;

    // The peer: ffprobe once per file, one after another.
    QElapsedTimer theirs;
    theirs.start();
    int agreeing = 0;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const double seconds = ffprobeDuration(paths[i]);
        if (i < results.size() && std::abs(seconds - results[i].duration) < 0.01)
            ++agreeing;
    }
    const double theirsMs = theirs.nsecsElapsed() / 1e6;
    const double ratio = oursMs > 0 ? theirsMs / oursMs : 0;

    std::printf("clips:                         %d (%d taken as movies, %d durations agree with "
                "ffprobe)\n",
                int(paths.size()), movies, agreeing);
    std::printf(
        "MediaProbe, parallel:          %9.1f ms  (%d threads, %d results delivered as ready, "
        "event loop longest stall %.1f ms)\n",
        oursMs, QThreadPool::globalInstance()->maxThreadCount(), resultsDelivered,
        longestStall / 1e6);
    std::printf("ffprobe, 70 runs in a row:     %9.1f ms\n", theirsMs);
    std::printf("ratio:                         %9.1f x  (goal >= %.0f x: %s)\n", ratio, Goal,
                ratio >= Goal ? "met" : "NOT MET");
    return (ratio >= Goal && movies == ClipCount && agreeing == ClipCount) ? 0 : 1;
}
