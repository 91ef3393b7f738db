#include "SceneDetect.h"

#include "FrameGrabber.h"

#include <QImage>
#include <QSize>

#include <algorithm>
#include <cmath>
#include <cstdlib>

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
        const QList<double> found = complete ? strongest(scores) : QList<double>();
        m_running = false;
        // A scan cancelled or replaced says nothing more.
        if (serial == m_serial.load())
            emit finished(found, complete);
    });
}

bool SceneDetector::scan(const QString& file, QList<Score>& scores,
                         const std::function<bool(double)>& progress) {
    scores.clear();
    FrameGrabber grabber;
    FrameGrabber::Options options;
    options.fast = true;
    if (!grabber.open(file, options))
        return false;
    QImage previous;
    double previousDifference = 0.0;
    const int pixels = Grid.width() * Grid.height();
    return grabber.scanLuma(Grid, [&](double seconds, const QImage& grey) {
        if (progress && !progress(seconds))
            return false;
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
            const double change = std::min(difference, std::abs(difference - previousDifference));
            scores.push_back({seconds, std::clamp(change / 100.0, 0.0, 1.0)});
            previousDifference = difference;
        }
        previous = grey;
        return true;
    });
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
