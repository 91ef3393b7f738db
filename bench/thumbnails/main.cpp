// Times the frame strip against the tools people use for thumbnails, on the same pages:
// - a minutes page (16 frames a minute apart, each the exact frame) of a 20-minute 1080p H.264
//   movie with a keyframe every 250 frames: ours against 16 runs of `ffmpeg -ss T -i F
//   -frames:v 1`, 16 runs of ffmpegthumbnailer and the floor (every keyframe-to-frame decode
//   the page needs, side by side on the same cores, a thread each, so bounded by the longest
//   one; no scaling, no files), and beside it the longest decode alone on all the cores;
// - a seconds page (16 seconds of one minute): ours against 16 command-line runs and one pass of
//   ffmpeg's fps=1 filter;
// - how long the page of stand-ins takes to be complete;
// - the same pages of a 480p MPEG-4 AVI, and what frame threads do to its grabs;
// - the scene scan of the 20-minute movie against ffmpeg's select='gt(scene,0.3)' pass.
// The movies are made once with the ffmpeg command into the build tree. The last line holds the
// ratios (peer time / our time; for the floor our time / floor time).

#include "FrameGrabber.h"
#include "SceneDetect.h"
#include "ThumbnailWorker.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

const QStringList Quiet = {"-hide_banner", "-loglevel", "error", "-nostdin", "-y"};

void say(const QString& line) {
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

bool run(const QString& program, const QStringList& args, QByteArray* errors = nullptr) {
    QProcess process;
    process.setProcessChannelMode(errors ? QProcess::SeparateChannels
                                         : QProcess::ForwardedChannels);
    process.start(program, args);
    if (!process.waitForFinished(-1))
        return false;
    if (errors)
        *errors = process.readAllStandardError();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Makes `path` once with ffmpeg; a half-made file never counts as made.
bool makeMovie(const QString& path, const QStringList& args) {
    if (QFileInfo::exists(path))
        return true;
    const QString part = path + QStringLiteral(".part.") + QFileInfo(path).suffix();
    say(QStringLiteral("making %1 (once) ...").arg(QFileInfo(path).fileName()));
    if (!run(QStringLiteral("ffmpeg"), Quiet + args + QStringList{part}))
        return false;
    return QFile::rename(part, path);
}

QStringList hdRecipe() {
    // Eight scenes of 150 s: moving test patterns that differ from one scene to the next.
    const QStringList sources = {
        "testsrc2", "gradients=speed=0.01:seed=1", "testsrc2", "testsrc", "testsrc2",
        "testsrc",  "gradients=speed=0.02:seed=7", "testsrc2"};
    const QStringList looks = {"null",      "null",         "negate", "null",
                               "hue=h=120", "negate,hflip", "null",   "vflip"};
    QStringList args;
    QString graph;
    for (int i = 0; i < sources.size(); ++i) {
        const QString& source = sources[i];
        const QString sep =
            source.contains(QLatin1Char('=')) ? QStringLiteral(":") : QStringLiteral("=");
        args << "-f"
             << "lavfi"
             << "-i" << source + sep + QStringLiteral("size=1920x1080:rate=24:duration=150");
        graph += QStringLiteral("[%1:v]%2[s%1];").arg(i).arg(looks[i]);
    }
    for (int i = 0; i < sources.size(); ++i)
        graph += QStringLiteral("[s%1]").arg(i);
    graph += QStringLiteral("concat=n=%1:v=1:a=0").arg(sources.size());
    args << "-filter_complex" << graph << "-c:v"
         << "libx264"
         << "-preset"
         << "superfast"
         << "-pix_fmt"
         << "yuv420p"
         << "-x264-params"
         << "keyint=250";
    return args;
}

QStringList sdRecipe() {
    return {"-f",
            "lavfi",
            "-i",
            "testsrc2=size=640x480:rate=25:duration=300",
            "-f",
            "lavfi",
            "-i",
            "testsrc=size=640x480:rate=25:duration=300",
            "-filter_complex",
            "[1:v]negate[b];[0:v][b]concat=n=2:v=1:a=0",
            "-c:v",
            "mpeg4",
            "-vtag",
            "XVID",
            "-q:v",
            "4",
            "-g",
            "250"};
}

struct PageTimes {
    double total = 0;        // every exact frame written
    double placeholders = 0; // every box shows something
    bool complete = false;
};

PageTimes ourPage(const QString& movie, const QList<double>& times, bool forward,
                  const QString& dir, const QString& suffix) {
    ThumbnailWorker worker(qEnvironmentVariableIntValue("BENCH_WORKERS"),
                           qEnvironmentVariableIntValue("BENCH_DECODER_THREADS"));
    ThumbnailWorker::Page page;
    page.times = times;
    page.forward = forward;
    for (int i = 0; i < times.size(); ++i)
        page.files << QDir(dir).filePath(QStringLiteral("%1%2").arg(i).arg(suffix));
    PageTimes result;
    std::vector<char> shown(size_t(times.size()), 0);
    int shownCount = 0;
    QEventLoop loop;
    QElapsedTimer clock;
    quint64 generation = 0;
    QObject::connect(&worker, &ThumbnailWorker::thumbnailReady, &loop,
                     [&](quint64 g, int index, const QImage&, bool) {
                         if (g != generation || shown[size_t(index)])
                             return;
                         shown[size_t(index)] = 1;
                         if (++shownCount == times.size())
                             result.placeholders = clock.nsecsElapsed() / 1e9;
                     });
    QObject::connect(&worker, &ThumbnailWorker::pageFinished, &loop, [&](quint64 g, bool c) {
        if (g != generation)
            return;
        result.total = clock.nsecsElapsed() / 1e9;
        result.complete = c;
        loop.quit();
    });
    clock.start();
    worker.setMovie(movie);
    generation = worker.requestPage(page);
    loop.exec();
    return result;
}

QString stamp(double seconds) {
    return QString::number(seconds, 'f', 3);
}

double cliPage(const QString& movie, const QList<double>& times, const QSize& size,
               const QString& dir) {
    for (int i = 0; i < 16; ++i)
        QFile::remove(QDir(dir).filePath(QStringLiteral("cli%1.bmp").arg(i)));
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < times.size(); ++i)
        if (!run("ffmpeg",
                 Quiet + QStringList{"-ss", stamp(times[i]), "-i", movie, "-frames:v", "1", "-s",
                                     QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
                                     QDir(dir).filePath(QStringLiteral("cli%1.bmp").arg(i))}))
            say("  ffmpeg failed at " + stamp(times[i]));
    return clock.nsecsElapsed() / 1e9;
}

double thumbnailerPage(const QString& movie, const QList<double>& times, const QString& dir) {
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < times.size(); ++i) {
        const int t = int(times[i]);
        const QString at = QStringLiteral("%1:%2:%3")
                               .arg(t / 3600, 2, 10, QLatin1Char('0'))
                               .arg(t / 60 % 60, 2, 10, QLatin1Char('0'))
                               .arg(t % 60, 2, 10, QLatin1Char('0'));
        QByteArray errors;
        if (!run("ffmpegthumbnailer",
                 {"-i", movie, "-o", QDir(dir).filePath(QStringLiteral("ft%1.png").arg(i)), "-s",
                  "121", "-t", at},
                 &errors))
            say("  ffmpegthumbnailer failed at " + at);
    }
    return clock.nsecsElapsed() / 1e9;
}

// Plain decoding from the keyframe before a time to the frame shown at it: no scaling, no
// picture, one thread per decoder.
struct RawDecoder {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int stream = -1;

    bool open(const QString& path, int threads = 1) {
        const QByteArray name = QFile::encodeName(path);
        if (avformat_open_input(&format, name.constData(), nullptr, nullptr) < 0 ||
            avformat_find_stream_info(format, nullptr) < 0)
            return false;
        const AVCodec* decoder = nullptr;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (stream < 0)
            return false;
        codec = avcodec_alloc_context3(decoder);
        avcodec_parameters_to_context(codec, format->streams[stream]->codecpar);
        codec->thread_count = threads;
        return avcodec_open2(codec, decoder, nullptr) >= 0;
    }
    ~RawDecoder() {
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        av_packet_free(&packet);
        av_frame_free(&frame);
    }
    // Frames decoded to reach `seconds`.
    int decodeTo(double seconds) {
        const AVStream* s = format->streams[stream];
        const int64_t start = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
        const int64_t target = start + int64_t(std::llround(seconds / av_q2d(s->time_base)));
        avcodec_flush_buffers(codec);
        av_seek_frame(format, stream, target, AVSEEK_FLAG_BACKWARD);
        int frames = 0;
        while (av_read_frame(format, packet) >= 0) {
            const bool ours = packet->stream_index == stream;
            if (ours)
                avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
            while (ours && avcodec_receive_frame(codec, frame) == 0) {
                ++frames;
                const bool past = frame->best_effort_timestamp >= target;
                av_frame_unref(frame);
                if (past)
                    return frames;
            }
        }
        return frames;
    }
};

// Decodes to each time one after another on one decoder of `threads` threads.
double decodeSequentially(const QString& movie, const QList<double>& times, int threads) {
    RawDecoder decoder;
    if (!decoder.open(movie, threads))
        return 0;
    QElapsedTimer clock;
    clock.start();
    for (double t : times)
        decoder.decodeTo(t);
    return clock.nsecsElapsed() / 1e9;
}

// The floor of a minutes page, two ways: every keyframe-to-frame decode of the page once, one
// thread a decoder, spread over the cores (`page`); and the longest of them alone on a decoder
// with a thread for every core (`longestAlone`), which no page of exact frames can beat
// without skipping frames.
struct Floor {
    double page = 0;
    double longestAlone = 0;
    int longest = 0; // frames
};

Floor floorPage(const QString& movie, const QList<double>& times, int cores) {
    Floor floor;
    int* longest = &floor.longest;
    const int workers = std::min<int>(cores, int(times.size()));
    std::vector<std::unique_ptr<RawDecoder>> decoders;
    for (int i = 0; i < workers; ++i) {
        decoders.push_back(std::make_unique<RawDecoder>());
        if (!decoders.back()->open(movie))
            return floor;
    }
    // Longest decodes first, as the strip orders them.
    std::vector<std::pair<int, double>> work;
    for (double t : times)
        work.push_back({decoders[0]->decodeTo(t), t});
    std::sort(work.begin(), work.end(), [](auto& a, auto& b) { return a.first > b.first; });
    *longest = work.front().first;
    std::atomic<size_t> next{0};
    QElapsedTimer clock;
    clock.start();
    std::vector<std::thread> threads;
    threads.reserve(size_t(workers));
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&, w] {
            for (size_t i = next++; i < work.size(); i = next++)
                decoders[size_t(w)]->decodeTo(work[i].second);
        });
    for (std::thread& t : threads)
        t.join();
    floor.page = clock.nsecsElapsed() / 1e9;
    floor.longestAlone = decodeSequentially(movie, {work.front().second}, cores);
    return floor;
}

QList<double> minutesOf(double duration) {
    QList<double> times;
    for (int m = 0; m < 16 && m * 60 <= duration; ++m)
        times << m * 60.0;
    return times;
}

QList<double> secondsFrom(double start) {
    QList<double> times;
    for (int s = 0; s < 16; ++s)
        times << start + s;
    return times;
}

// The largest mean difference (0..255) between our files and the command line's pictures of
// the same times: a check that both show the same frames. The command line makes no picture
// at the very end of a movie; those times are left out.
double largestDifference(const QString& dir, const QString& suffix, int count) {
    double largest = 0;
    for (int i = 0; i < count; ++i) {
        const QString cli = QDir(dir).filePath(QStringLiteral("cli%1.bmp").arg(i));
        if (!QFileInfo::exists(cli))
            continue;
        const QImage a = QImage(QDir(dir).filePath(QStringLiteral("%1%2").arg(i).arg(suffix)))
                             .convertToFormat(QImage::Format_RGB32);
        const QImage b = QImage(cli).convertToFormat(QImage::Format_RGB32);
        if (a.size() != b.size() || a.isNull())
            return 255;
        double sum = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                       std::abs(qBlue(p) - qBlue(q));
            }
        largest = std::max(largest, sum / (3.0 * a.width() * a.height()));
    }
    return largest;
}

QString ratio(double peer, double ours) {
    return ours > 0 ? QString::number(peer / ours, 'f', 2) : QStringLiteral("0");
}

struct Figures {
    double minutes = 0, cli = 0, thumbnailer = 0, floor = 0, seconds = 0, secondsCli = 0,
           onePass = 0, placeholders = 0;
};

Figures benchMovie(const QString& movie, const QSize& thumb, const QString& label,
                   const QString& dir, int cores) {
    FrameGrabber probe;
    probe.open(movie);
    say(QStringLiteral("\n%1: %2x%3 %4, %5 s; %6 cores")
            .arg(label)
            .arg(probe.width())
            .arg(probe.height())
            .arg(probe.codecName())
            .arg(probe.duration())
            .arg(cores));
    Figures f;
    const QList<double> minutes = minutesOf(probe.duration());
    const PageTimes page = ourPage(movie, minutes, false, dir, "tempH.bmp");
    f.minutes = page.total;
    f.placeholders = page.placeholders;
    f.cli = cliPage(movie, minutes, thumb, dir);
    const double minutesDifference = largestDifference(dir, "tempH.bmp", int(minutes.size()));
    f.thumbnailer = thumbnailerPage(movie, minutes, dir);
    const Floor floor = floorPage(movie, minutes, cores);
    f.floor = floor.page;
    say(QStringLiteral("  minutes page, %1 exact frames:").arg(minutes.size()));
    say(QStringLiteral("    ours                                %1 s%2 (stand-ins complete "
                       "after %3 s)")
            .arg(f.minutes, 7, 'f', 3)
            .arg(page.complete ? "" : " INCOMPLETE")
            .arg(f.placeholders, 0, 'f', 3));
    say(QStringLiteral("      its frames against the command line's: largest mean difference %1")
            .arg(minutesDifference, 0, 'f', 2));
    say(QStringLiteral("    ffmpeg -ss T -i F -frames:v 1, x%1   %2 s   %3x ours")
            .arg(minutes.size())
            .arg(f.cli, 7, 'f', 3)
            .arg(ratio(f.cli, f.minutes)));
    say(QStringLiteral("    ffmpegthumbnailer, x%1              %2 s   %3x ours")
            .arg(minutes.size())
            .arg(f.thumbnailer, 7, 'f', 3)
            .arg(ratio(f.thumbnailer, f.minutes)));
    say(QStringLiteral("    floor: the %1 decodes, a thread each %2 s   ours %3x it")
            .arg(minutes.size())
            .arg(floor.page, 7, 'f', 3)
            .arg(ratio(f.minutes, floor.page)));
    say(QStringLiteral("    floor: longest decode (%1 frames) on all cores %2 s   ours %3x it")
            .arg(floor.longest)
            .arg(floor.longestAlone, 0, 'f', 3)
            .arg(ratio(f.minutes, floor.longestAlone)));

    const double start = std::floor(probe.duration() / 120) * 60; // a minute in the middle
    const QList<double> seconds = secondsFrom(start);
    const PageTimes secondsPage = ourPage(movie, seconds, true, dir, "tempS.bmp");
    f.seconds = secondsPage.total;
    f.secondsCli = cliPage(movie, seconds, thumb, dir);
    const double secondsDifference = largestDifference(dir, "tempS.bmp", int(seconds.size()));
    QElapsedTimer clock;
    clock.start();
    run("ffmpeg",
        Quiet +
            QStringList{"-ss", stamp(start), "-i", movie, "-t", "16", "-vf",
                        QStringLiteral("fps=1,scale=%1:%2").arg(thumb.width()).arg(thumb.height()),
                        "-frames:v", "16", QDir(dir).filePath("pass%02d.bmp")});
    f.onePass = clock.nsecsElapsed() / 1e9;
    say(QStringLiteral("  seconds page, 16 exact frames from %1 s:").arg(start));
    say(QStringLiteral("    ours (one forward decode)           %1 s%2 (stand-ins complete "
                       "after %3 s)")
            .arg(f.seconds, 7, 'f', 3)
            .arg(secondsPage.complete ? "" : " INCOMPLETE")
            .arg(secondsPage.placeholders, 0, 'f', 3));
    say(QStringLiteral("      its frames against the command line's: largest mean difference %1")
            .arg(secondsDifference, 0, 'f', 2));
    say(QStringLiteral("    ffmpeg -ss T -i F -frames:v 1, x16  %1 s   %2x ours")
            .arg(f.secondsCli, 7, 'f', 3)
            .arg(ratio(f.secondsCli, f.seconds)));
    say(QStringLiteral("    ffmpeg -ss S -t 16 -vf fps=1        %1 s   %2x ours")
            .arg(f.onePass, 7, 'f', 3)
            .arg(ratio(f.onePass, f.seconds)));
    return f;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    av_log_set_level(AV_LOG_ERROR);
    for (const char* tool : {"ffmpeg", "ffmpegthumbnailer"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            std::fprintf(stderr, "bench_thumbnails: %s is not installed\n", tool);
            return 1;
        }
    const QString cache = QStringLiteral(BENCH_CACHE_DIR);
    QDir().mkpath(cache);
    const QString hd = QDir(cache).filePath("hd1080_20min_gop250.mp4");
    const QString sd = QDir(cache).filePath("sd480_mpeg4.avi");
    if (!makeMovie(hd, hdRecipe()) || !makeMovie(sd, sdRecipe())) {
        std::fprintf(stderr, "bench_thumbnails: making the movies failed\n");
        return 1;
    }
    QTemporaryDir dir;
    const int cores = FrameGrabber::usableCores();
    // BENCH_QUICK=1: only our two pages of the 1080p movie, for trying decoder settings
    // (BENCH_WORKERS, BENCH_DECODER_THREADS); BENCH_QUICK=2: only our scene scan.
    if (qEnvironmentVariableIntValue("BENCH_QUICK") == 2) {
        QElapsedTimer clock;
        clock.start();
        QList<SceneDetector::Score> scores;
        SceneDetector::scan(hd, scores);
        say(QStringLiteral("scene scan %1 s, %2 frames scored")
                .arg(clock.nsecsElapsed() / 1e9, 0, 'f', 3)
                .arg(scores.size()));
        return 0;
    }
    if (qEnvironmentVariableIntValue("BENCH_QUICK")) {
        const PageTimes m = ourPage(hd, minutesOf(1200), false, dir.path(), "tempH.bmp");
        const PageTimes s = ourPage(hd, secondsFrom(600), true, dir.path(), "tempS.bmp");
        say(QStringLiteral("minutes %1 s (stand-ins %2 s), seconds %3 s")
                .arg(m.total, 0, 'f', 3)
                .arg(m.placeholders, 0, 'f', 3)
                .arg(s.total, 0, 'f', 3));
        return 0;
    }

    const Figures h =
        benchMovie(hd, {121, 68}, "1080p H.264, keyframe every 250 frames", dir.path(), cores);
    const Figures s = benchMovie(sd, {121, 91}, "480p MPEG-4 AVI", dir.path(), cores);
    const QList<double> sdMinutes = minutesOf(600);
    const double threaded = decodeSequentially(sd, sdMinutes, cores);
    const double single = decodeSequentially(sd, sdMinutes, 1);
    say(QStringLiteral("  %1 decodes to a time of the MPEG-4 AVI one after another: frame "
                       "threads %2 s, one thread %3 s (%4x slower with threads)")
            .arg(sdMinutes.size())
            .arg(threaded, 0, 'f', 3)
            .arg(single, 0, 'f', 3)
            .arg(ratio(threaded, single)));

    say(QStringLiteral("\nscene scan of the 20-minute 1080p movie:"));
    QElapsedTimer clock;
    clock.start();
    QList<SceneDetector::Score> scores;
    SceneDetector::scan(hd, scores);
    const QList<double> found = SceneDetector::strongest(scores);
    const double ours = clock.nsecsElapsed() / 1e9;
    clock.restart();
    QByteArray log;
    run("ffmpeg",
        {"-hide_banner", "-nostdin", "-i", hd, "-an", "-vf", "select='gt(scene,0.3)',showinfo",
         "-f", "null", "-"},
        &log);
    const double peer = clock.nsecsElapsed() / 1e9;
    QStringList peerTimes;
    const QRegularExpression pts(QStringLiteral("pts_time:([0-9.]+)"));
    for (auto it = pts.globalMatch(QString::fromLatin1(log)); it.hasNext();)
        peerTimes << it.next().captured(1);
    QStringList ourTimes;
    for (double t : found)
        ourTimes << QString::number(t, 'f', 2);
    say(QStringLiteral("    ours                                %1 s   changes at %2")
            .arg(ours, 7, 'f', 3)
            .arg(ourTimes.join(' ')));
    say(QStringLiteral("    ffmpeg select='gt(scene,0.3)'       %1 s   %2x ours; changes at %3")
            .arg(peer, 7, 'f', 3)
            .arg(ratio(peer, ours))
            .arg(peerTimes.join(' ')));
    say(QStringLiteral("\nSD: minutes_vs_cli=%1 seconds_vs_cli=%2")
            .arg(ratio(s.cli, s.minutes), ratio(s.secondsCli, s.seconds)));
    say(QStringLiteral("minutes_vs_cli=%1 minutes_vs_thumbnailer=%2 minutes_vs_floor=%3 "
                       "seconds_vs_cli=%4 placeholder_s=%5")
            .arg(ratio(h.cli, h.minutes), ratio(h.thumbnailer, h.minutes),
                 ratio(h.minutes, h.floor), ratio(h.secondsCli, h.seconds))
            .arg(h.placeholders, 0, 'f', 3));
    return 0;
}
