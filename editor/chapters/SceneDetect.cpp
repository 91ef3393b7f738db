#include "SceneDetect.h"

#include "FrameGrabber.h"

#include <QImage>
#include <QSize>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Small enough to be cheap, large enough that a camera pan is not a new scene.
const QSize Grid(64, 36);

} // namespace

SceneDetector::SceneDetector(QObject* parent) : QObject(parent) {}

SceneDetector::~SceneDetector() {
    stopThread();
}

void SceneDetector::stopThread() {
    m_cancel = true;
    if (m_thread.joinable())
        m_thread.join();
    m_cancel = false;
}

void SceneDetector::cancel() {
    ++m_serial;
    m_cancel = true;
}

void SceneDetector::start(const QString& file, double duration) {
    stopThread();
    const quint64 serial = ++m_serial;
    m_running = true;
    m_thread = std::thread([this, file, duration, serial] {
        QList<Score> scores;
        int shown = -1;
        const bool complete = scan(file, scores, [&](double seconds) {
            if (m_cancel.load())
                return false;
            const int percent =
                duration > 0 ? std::clamp(int(seconds * 100.0 / duration), 0, 100) : 0;
            if (percent != shown) {
                shown = percent;
                emit progress(percent);
            }
            return true;
        });
        const QList<double> found =
            complete ? strongest(scores, 16, spacing(duration)) : QList<double>();
        m_running = false;
        // A scan cancelled or replaced says nothing more.
        if (serial == m_serial.load())
            emit finished(found, complete);
    });
}

bool SceneDetector::scan(const QString& file, QList<Score>& scores,
                         const std::function<bool(double)>& progress) {
    scores.clear();
    FrameGrabber first;
    FrameGrabber::Options options;
    options.fast = true;
    if (!first.open(file, options))
        return false;
    const double duration = first.duration();
    // Parts of the movie side by side, each on a decoder of a few threads: frame threads help
    // one decoder only so far.
    const int cores = FrameGrabber::usableCores();
    const int parts = duration >= 120 ? std::clamp(cores / 4, 1, 8) : 1;
    options.threads = parts > 1 ? std::max(1, cores / parts) : 0;
    options.probed = true;

    std::mutex mutex;
    std::vector<double> reached(static_cast<size_t>(parts), 0.0);
    std::atomic<bool> stopped{false};
    std::vector<QList<Score>> found(static_cast<size_t>(parts));
    std::vector<char> ok(static_cast<size_t>(parts), 0);
    auto scanPart = [&](int part) {
        const double start = duration * part / parts;
        const double end = part + 1 == parts ? 1e18 : duration * (part + 1) / parts;
        FrameGrabber own;
        FrameGrabber& grabber = part == 0 ? first : own;
        if (part > 0 && !own.open(file, options))
            return;
        QImage previous;
        double previousDifference = 0.0;
        const int pixels = Grid.width() * Grid.height();
        bool finished = false;
        // From a second before the part's start, so its first frame has one to differ from.
        const bool ended = grabber.scanLuma(
            Grid,
            [&](double seconds, const QImage& grey) {
                if (stopped.load())
                    return false;
                if (seconds >= end) {
                    finished = true;
                    return false;
                }
                {
                    std::lock_guard lock(mutex);
                    reached[size_t(part)] = std::max(0.0, seconds - start);
                    double total = 0;
                    for (double r : reached)
                        total += r;
                    if (progress && !progress(total)) {
                        stopped = true;
                        return false;
                    }
                }
                if (!previous.isNull()) {
                    long sum = 0;
                    for (int y = 0; y < Grid.height(); ++y) {
                        const uchar* a = grey.constScanLine(y);
                        const uchar* b = previous.constScanLine(y);
                        for (int x = 0; x < Grid.width(); ++x)
                            sum += std::abs(int(a[x]) - int(b[x]));
                    }
                    // As FFmpeg's scene score: the mean difference, less what the frames before
                    // already changed (steady motion), on a scale of 0 to 1.
                    const double difference = double(sum) / pixels;
                    const double change =
                        std::min(difference, std::abs(difference - previousDifference));
                    if (seconds >= start)
                        found[size_t(part)].push_back(
                            {seconds, std::clamp(change / 100.0, 0.0, 1.0)});
                    previousDifference = difference;
                }
                previous = grey;
                return true;
            },
            part == 0 ? 0.0 : start - 1.0);
        ok[size_t(part)] = ended || finished;
    };
    std::vector<std::thread> threads;
    threads.reserve(size_t(parts));
    for (int part = 1; part < parts; ++part)
        threads.emplace_back(scanPart, part);
    scanPart(0);
    for (std::thread& thread : threads)
        thread.join();
    if (stopped.load() || std::find(ok.begin(), ok.end(), 0) != ok.end())
        return false;
    for (const QList<Score>& part : found)
        scores += part;
    return true;
}

double SceneDetector::spacing(double duration) {
    const double length = std::isfinite(duration) && duration > 0 ? duration : 0.0;
    return std::max(5.0, length / 20.0);
}

QList<double> SceneDetector::strongest(const QList<Score>& scores, int count, double minimumGap,
                                       double threshold) {
    QList<Score> sorted;
    for (const Score& s : scores)
        if (s.score >= threshold)
            sorted << s;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Score& a, const Score& b) { return a.score > b.score; });
    QList<double> taken;
    for (const Score& s : sorted) {
        if (taken.size() >= count)
            break;
        if (s.seconds < minimumGap)
            continue;
        const bool apart = std::all_of(taken.begin(), taken.end(), [&](double t) {
            return std::abs(t - s.seconds) >= minimumGap;
        });
        if (apart)
            taken << s.seconds;
    }
    std::sort(taken.begin(), taken.end());
    return taken;
}
