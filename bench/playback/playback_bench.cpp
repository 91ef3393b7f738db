// Playback benchmark: the time from the full-screen click (the menu's programmatic
// equivalent: the playback window made and opened on the movie) to the first video frame
// drawn, against the time the mpv command line takes from its start to its first frame shown
// for the same file (read from its log, so that neither figure holds the loading of the
// libraries: the menu's preview has loaded them before the user can click); and Orvo's peak
// memory while playing. The mpv process's whole run is printed too.
// Usage: bench_playback [rounds] [seconds of playing for the memory figure]
// Environment: BENCH_MPV_VO (default "null"), BENCH_CLIP (a clip to use instead of the one
// made with ffmpeg).
#include "MediaPlaybackVideo.h"
#include "Median.h"
#include "MovieTable.h"
#include "PlaybackWindow.h"
#include "PlayerState.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

extern char** environ;

namespace {

// Resident memory of this process, in MiB: now ("VmRSS") or its peak so far ("VmHWM").
double memoryMiB(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0.0;
}

bool makeClip(const QString& path) {
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-hide_banner",
                                            "-loglevel",
                                            "error",
                                            "-nostdin",
                                            "-y",
                                            "-f",
                                            "lavfi",
                                            "-i",
                                            "testsrc2=size=1280x720:rate=25",
                                            "-f",
                                            "lavfi",
                                            "-i",
                                            "sine=frequency=440:sample_rate=48000",
                                            "-t",
                                            "20",
                                            "-c:v",
                                            "libx264",
                                            "-preset",
                                            "veryfast",
                                            "-pix_fmt",
                                            "yuv420p",
                                            "-c:a",
                                            "aac",
                                            "-shortest",
                                            path});
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0;
}

struct Run {
    double ms = 0;         // the whole process
    double firstFrame = 0; // from mpv's start to its first frame shown, by its log
    bool ok = false;
};

// "[   0.176][v][cplayer] first video frame after restart shown": the time in milliseconds.
double firstFrameOfLog(const QString& path) {
    QFile log(path);
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : log.readAll().split('\n'))
        if (line.contains("first video frame after restart shown") && line.startsWith('['))
            return line.mid(1, line.indexOf(']') - 1).trimmed().toDouble() * 1000.0;
    return 0;
}

// One run of the mpv command line, which ends after one frame.
Run runMpv(const QString& mpv, const QString& clip, const QByteArray& vo, const QString& logFile) {
    const QByteArray program = mpv.toLocal8Bit();
    const QByteArray file = clip.toLocal8Bit();
    const QByteArray voArg = "--vo=" + vo;
    const QByteArray logArg = "--log-file=" + logFile.toLocal8Bit();
    QFile::remove(logFile);
    const char* argv[] = {
        program.constData(), "--no-config",   voArg.constData(),  "--ao=null",      "--frames=1",
        "--really-quiet",    "--no-terminal", logArg.constData(), file.constData(), nullptr};
    Run r;
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.constData(), nullptr, nullptr, const_cast<char**>(argv),
                    environ) != 0)
        return r;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return r;
    r.ms = timer.nsecsElapsed() / 1e6;
    r.firstFrame = firstFrameOfLog(logFile);
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && r.firstFrame > 0;
    return r;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int rounds = args.size() > 1 ? std::max(1, args[1].toInt()) : 7;
    const int playSeconds = args.size() > 2 ? std::max(1, args[2].toInt()) : 3;

    QTemporaryDir dir;
    const QString root = dir.path();
    QDir(root).mkpath(QStringLiteral("data"));
    QDir(root).mkpath(QStringLiteral("movie"));
    const QString clip = qEnvironmentVariableIsSet("BENCH_CLIP")
                             ? qEnvironmentVariable("BENCH_CLIP")
                             : root + QStringLiteral("/movie/clip.mp4");
    if (!qEnvironmentVariableIsSet("BENCH_CLIP") && !makeClip(clip)) {
        std::fprintf(stderr, "could not make the clip with ffmpeg\n");
        return 1;
    }
    if (clip != root + QStringLiteral("/movie/clip.mp4"))
        QFile::copy(clip, root + QStringLiteral("/movie/clip.mp4"));
    {
        QFile ini(root + QStringLiteral("/data/Movie.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            return 1;
        ini.write("[Title]\r\nTitle=Bench\r\nFileNum=1\r\nDefDir=Bench\r\n");
    }
    QList<MovieRecord> movies(2);
    movies[1].title = QStringLiteral("Bench");
    movies[1].time = 20.0f;
    movies[1].discPath = QStringLiteral("movie\\clip.mp4");
    {
        QFile table(root + QStringLiteral("/data/movie2.dat"));
        if (!table.open(QIODevice::WriteOnly))
            return 1;
        table.write(MovieTable::encode(movies));
    }

    PlayerState state;
    state.load(DiscFolder(root, QString()));
    PlaybackWindow::Options options;
    options.video = [](QWidget* parent) { return MediaPlaybackVideo::create(parent, true); };
    // The desktop's display modes are listed as on a click; no mode is chosen and the screen
    // saver is left alone, so the display stays as it is.

    // Warm-up: the first run pays for the libraries' first use, as the menu's preview has
    // done before the user can click.
    std::vector<double> orvo;
    double playingMiB = 0;
    for (int round = 0; round <= rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        PlaybackWindow window(state, options);
        bool drawn = false;
        double ms = 0;
        if (window.video())
            window.video()->onFrameDrawn = [&] {
                if (!drawn) {
                    drawn = true;
                    ms = timer.nsecsElapsed() / 1e6;
                }
            };
        window.open(1, 0);
        if (!QTest::qWaitFor([&] { return drawn; }, 20000)) {
            std::fprintf(stderr, "no frame within 20 s\n");
            return 1;
        }
        if (round == rounds) {
            QTest::qWait(playSeconds * 1000); // the memory figures are taken while playing
            playingMiB = memoryMiB("VmRSS:");
        }
        if (round > 0)
            orvo.push_back(ms);
        window.controller().back();
    }
    const double peak = memoryMiB("VmHWM:");

    const QString mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    if (mpv.isEmpty()) {
        std::fprintf(stderr, "the mpv command is not installed\n");
        return 1;
    }
    const QByteArray vo =
        qEnvironmentVariableIsSet("BENCH_MPV_VO") ? qgetenv("BENCH_MPV_VO") : QByteArray("null");
    std::vector<double> peer, peerWhole;
    for (int round = 0; round <= rounds; ++round) {
        const Run r = runMpv(mpv, root + QStringLiteral("/movie/clip.mp4"), vo, root + "/mpv.log");
        if (!r.ok) {
            std::fprintf(stderr, "mpv failed\n");
            return 1;
        }
        if (round > 0) {
            peer.push_back(r.firstFrame);
            peerWhole.push_back(r.ms);
        }
    }

    const double o = median(orvo), m = median(peer);
    std::printf("platform %s, 1280x720 H.264 clip, median of %d runs after one warm-up\n",
                qPrintable(QGuiApplication::platformName()), rounds);
    std::printf("orvo: full-screen open to first frame drawn %.1f ms\n", o);
    std::printf("mpv --vo=%s --frames=1: its start to its first frame shown %.1f ms (the whole "
                "process, with loading its libraries and ending, %.1f ms)\n",
                vo.constData(), m, median(peerWhole));
    std::printf("orvo memory while playing %.1f MiB, peak %.1f MiB\n", playingMiB, peak);
    std::printf("first_frame_ms=%.1f mpv_first_frame_ms=%.1f ratio=%.2f\n", o, m,
                m > 0 ? o / m : 0.0);
    return 0;
}
