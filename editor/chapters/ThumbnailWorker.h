#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Makes the thumbnails of a strip page in the background, on workers that each own a decoder
// (a FrameGrabber opened on the worker, never on the GUI thread), as many as the cores allow.
// A page first gets a stand-in for every thumbnail (the keyframe before its time, cheap to
// decode), then each exact frame as it is decoded, written to its file. A new page, another
// movie or the end of the worker cancels what is left of the page before: every page has a
// generation, every result carries it, and a result of an older generation is never delivered
// as current (the receiver compares it with generation()).
class ThumbnailWorker : public QObject {
    Q_OBJECT
public:
    struct Page {
        QList<double> times;  // seconds, one per thumbnail, in box order
        QStringList files;    // where each exact frame is written as BMP; empty: not written
        QSize size;           // of every thumbnail; empty: 121 wide, the movie's shape
        bool forward = false; // times close together: one forward decode instead of seeks
    };

    // `workers` 0: one per core (at most sixteen, a page's size); `threadsPerDecoder` 0: the
    // cores shared among the workers.
    explicit ThumbnailWorker(int workers = 0, int threadsPerDecoder = 0, QObject* parent = nullptr);
    ~ThumbnailWorker() override;

    // The movie later pages are made of (empty: none). Cancels the page in progress; a worker
    // opens the file at once, in the background, the others when they have work.
    void setMovie(const QString& file);
    QString movie() const;

    // Starts making a page, cancelling the one before; gives the page's generation.
    quint64 requestPage(const Page& page);
    // Drops what is left of the current page.
    void cancel();
    quint64 generation() const { return m_generation.load(); }
    int workerCount() const { return int(m_threads.size()); }

    // The thumbnail size for a movie of `native` size: 121 wide, its height by the part
    // pictures' rule (16:9 → 68, 4:3 and anything not wider than high → 91).
    static QSize thumbnailSize(const QSize& native);

signals:
    // Thumbnail `index` of page `generation`: a stand-in, or the exact frame (then written to
    // its file when the page named one).
    void thumbnailReady(quint64 generation, int index, const QImage& picture, bool exact);
    // Every exact frame of the page is done; `complete` when each was decoded and written.
    void pageFinished(quint64 generation, bool complete);
    // The movie's native size, once a worker has opened it; an empty size when it cannot be.
    void movieOpened(const QString& file, const QSize& native, double frameRate);

private:
    struct PageWork;
    struct Job {
        std::shared_ptr<PageWork> page;
        enum Kind { Placeholder, Exact, Forward, Write } kind = Placeholder;
        int index = 0;
        QImage picture; // what a Write job writes
    };
    struct Decoders;

    void run(int worker);
    void doJob(Decoders& decoders, const Job& job);
    void finishExact(const std::shared_ptr<PageWork>& page, int index, const QImage& picture);
    void write(const Job& job);
    void countDone(PageWork& page, bool ok);
    bool takeJob(Job& job);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Job> m_jobs;
    QString m_movie;
    quint64 m_movieSerial = 0;
    std::atomic<quint64> m_probedSerial{0}; // the movie worker 0 opened, so taken as a movie
    bool m_stopping = false;
    std::atomic<quint64> m_generation{0};
    int m_threadsPerDecoder = 1;
    std::vector<std::thread> m_threads;
};
