#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

// Finds where the scenes of a movie change: a fast decode of every frame (no loop filter, no
// frames nothing refers to) reduced to a small grey picture, a score for each frame from how
// much it differs from the one before, and the strongest changes spaced by the movie's length.
// Runs on a thread of its own, reports its progress and can be cancelled.
class SceneDetector : public QObject {
    Q_OBJECT
public:
    // A frame's time and its scene score, 0 (the same picture) to 1 (nothing alike).
    struct Score {
        double seconds = 0.0;
        double score = 0.0;
    };

    explicit SceneDetector(QObject* parent = nullptr);
    ~SceneDetector() override; // cancels and waits

    // Scans `file` (of `duration` seconds, for the progress), cancelling a scan in progress.
    void start(const QString& file, double duration);
    void cancel();
    bool running() const { return m_running.load(); }

    // The scores of a whole scan, waiting for it (for the benchmark and tests). `progress` gets
    // the seconds of the movie scanned so far (from any thread, one call at a time) and returns
    // false to stop. False when the file cannot be decoded or the scan was stopped.
    static bool scan(const QString& file, QList<Score>& scores,
                     const std::function<bool(double seconds)>& progress = {});
    // The strongest changes: scores of at least `threshold`, strongest first, each at least
    // `minimumGap` seconds from every one taken before and from the start, at most `count`;
    // given in time order.
    static QList<double> strongest(const QList<Score>& scores, int count = 16,
                                   double minimumGap = 60.0, double threshold = 0.1);
    // How far apart the changes proposed for a movie of `duration` seconds lie: a twentieth of
    // its length, and never less than 5 seconds (a 40-second clip keeps cuts 10 seconds apart,
    // a 20-minute movie one a minute).
    static double spacing(double duration);

signals:
    void progress(int percent);
    // The scene changes found, in seconds; `complete` false when the scan was cancelled or the
    // movie could not be read.
    void finished(const QList<double>& seconds, bool complete);

private:
    void stopThread();

    std::thread m_thread;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_running{false};
    std::atomic<quint64> m_serial{0};
};
