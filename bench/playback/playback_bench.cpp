// Playback benchmark: the time from the full-screen click (the menu's programmatic
// equivalent: the playback window made and opened on the movie) to the first video frame
// drawn, against the time the mpv command line takes from its start to its first frame shown
// for the same file (read from its log, so that neither figure holds the loading of the
// libraries: the menu's preview has loaded them before the user can click); and Orvo's peak
// memory while playing. The mpv process's whole run is printed too.
// Then the processor time of full-screen playback of a 1080p H.264 movie for 10 s: the whole
// process (user + system, from /proc), Orvo's playback window against `mpv --fs` with its
// default video output on the same file under the same X server, both without sound output
// and measured from 1 s after playback has started.
// Usage: bench_playback [rounds] [seconds of playing for the memory figure]
// Environment: BENCH_MPV_VO (default "null"), BENCH_CLIP (a clip to use instead of the one
// made with ffmpeg), BENCH_CLIP_1080 (the same for the processor-time figure).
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
#include <unistd.h>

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

bool makeClip(const QString& path, const char* size = "1280x720", int seconds = 20) {
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-hide_banner",
                  "-loglevel",
                  "error",
                  "-nostdin",
                  "-y",
                  "-f",
                  "lavfi",
                  "-i",
                  QStringLiteral("testsrc2=size=%1:rate=25").arg(QLatin1String(size)),
                  "-f",
                  "lavfi",
                  "-i",
                  "sine=frequency=440:sample_rate=48000",
                  "-t",
                  QString::number(seconds),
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
    return ffmpeg.waitForFinished(300000) && ffmpeg.exitCode() == 0;
}

// Processor time (user + system) a process has used so far, in seconds, from /proc.
double cpuSeconds(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // After "pid (name) ": state is field 3, utime field 14, stime field 15.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

constexpr int CpuSeconds = 10;   // the span measured
constexpr int SettleSeconds = 1; // after playback has started

// mpv --fs playing `clip` with its default video output (or `vo`): its processor time over
// the span.
double mpvCpu(const QString& mpv, const QString& clip, const QByteArray& vo = {}) {
    const QByteArray program = mpv.toLocal8Bit();
    const QByteArray file = clip.toLocal8Bit();
    const QByteArray length = "--length=" + QByteArray::number(CpuSeconds + SettleSeconds + 2);
    // The default output, or the one asked for.
    const QByteArray output = vo.isEmpty() ? QByteArray("--fs") : "--vo=" + vo;
    const char* argv[] = {
        program.constData(), "--no-config",    "--fs",          output.constData(),
        "--ao=null",         "--really-quiet", "--no-terminal", length.constData(),
        file.constData(),    nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.constData(), nullptr, nullptr, const_cast<char**>(argv),
                    environ) != 0)
        return -1;
    // Its start (libraries, window, first frames) is left out as it is for Orvo.
    QTest::qWait(SettleSeconds * 1000 + 700);
    const double before = cpuSeconds(pid);
    QElapsedTimer span;
    span.start();
    QTest::qWait(CpuSeconds * 1000);
    const double after = cpuSeconds(pid);
    const double seconds = span.nsecsElapsed() / 1e9;
    int status = 0;
    waitpid(pid, &status, 0);
    if (before < 0 || after < 0)
        return -1;
    return (after - before) / seconds;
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

    // Processor time of full-screen playback of a 1080p movie: Orvo's window, then mpv's.
    // On the disc, as the player plays only what lies on it.
    const QString hd = root + QStringLiteral("/movie/hd.mp4");
    if (qEnvironmentVariableIsSet("BENCH_CLIP_1080")
            ? !QFile::copy(qEnvironmentVariable("BENCH_CLIP_1080"), hd)
            : !makeClip(hd, "1920x1080", CpuSeconds + SettleSeconds + 5)) {
        std::fprintf(stderr, "could not make the 1080p clip with ffmpeg\n");
        return 1;
    }
    double orvoCpu = -1;
    {
        movies[1].discPath = QDir(root).relativeFilePath(hd).replace(QLatin1Char('/'), u'\\');
        QFile table(root + QStringLiteral("/data/movie2.dat"));
        if (!table.open(QIODevice::WriteOnly))
            return 1;
        table.write(MovieTable::encode(movies));
        table.close();
        state.load(DiscFolder(root, QString()));
        PlaybackWindow window(state, options);
        bool drawn = false;
        if (window.video())
            window.video()->onFrameDrawn = [&] { drawn = true; };
        window.open(1, 0);
        if (!QTest::qWaitFor([&] { return drawn; }, 20000)) {
            std::fprintf(stderr, "no 1080p frame within 20 s\n");
            return 1;
        }
        QTest::qWait(SettleSeconds * 1000);
        const double before = cpuSeconds(getpid());
        QElapsedTimer span;
        span.start();
        QTest::qWait(CpuSeconds * 1000);
        orvoCpu = (cpuSeconds(getpid()) - before) / (span.nsecsElapsed() / 1e9);
        window.controller().back();
    }
    const double mpvCpuShare = mpvCpu(mpv, hd);
    // For comparison: mpv drawing through plain X11 images, as the software renderer does.
    const double mpvX11Share = mpvCpu(mpv, hd, "x11");
    if (orvoCpu < 0 || mpvCpuShare <= 0) {
        std::fprintf(stderr, "could not read the processor time\n");
        return 1;
    }

    const double o = median(orvo), m = median(peer);
    std::printf("platform %s, 1280x720 H.264 clip, median of %d runs after one warm-up\n",
                qPrintable(QGuiApplication::platformName()), rounds);
    std::printf("orvo: full-screen open to first frame drawn %.1f ms\n", o);
    std::printf("mpv --vo=%s --frames=1: its start to its first frame shown %.1f ms (the whole "
                "process, with loading its libraries and ending, %.1f ms)\n",
                vo.constData(), m, median(peerWhole));
    std::printf("orvo memory while playing %.1f MiB, peak %.1f MiB\n", playingMiB, peak);
    std::printf("full-screen 1920x1080 H.264 for %d s, processor time of the whole process: "
                "orvo %.0f %% of one core, mpv --fs (default video output) %.0f %%\n",
                CpuSeconds, orvoCpu * 100, mpvCpuShare * 100);
    std::printf("mpv --fs --vo=x11 on the same file: %.0f %% (orvo against it %.2f)\n",
                mpvX11Share * 100, mpvX11Share > 0 ? orvoCpu / mpvX11Share : 0.0);
    std::printf("first_frame_ms=%.1f mpv_first_frame_ms=%.1f ratio=%.2f cpu_ratio=%.2f\n", o, m,
                m > 0 ? o / m : 0.0, orvoCpu / mpvCpuShare);
    return 0;
}
