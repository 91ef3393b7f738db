#include "ThumbnailWorker.h"

#include "AtomicFile.h"
#include "FrameGrabber.h"
#include "PartPicture.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

namespace {

QByteArray toBmp(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    if (!writer.write(picture))
        return {};
    return bytes;
}

// Serialises "is this page still wanted, then write its file" for each file name, so a page
// that was just cancelled never writes over a file of the page that replaced it. Files of
// other names are written side by side.
std::mutex& writeMutex(const QString& path) {
    static std::array<std::mutex, 64> mutexes;
    return mutexes[qHash(path) % mutexes.size()];
}

} // namespace

struct ThumbnailWorker::PageWork {
    quint64 generation = 0;
    Page page;
    std::mutex mutex;
    std::vector<char> done;   // the exact frame is delivered
    std::vector<double> lead; // seconds from the keyframe to the time: the decode's length
    int remaining = 0;        // exact frames still to come
    bool complete = true;
};

struct ThumbnailWorker::Decoders {
    quint64 serial = 0;
    QString path;
    FrameGrabber narrow; // one thread or a few: sixteen of them decode a page side by side
    FrameGrabber wide;   // all the cores on one forward decode
    bool wideTried = false;
    bool failed = false; // the movie cannot be opened: not tried again

    // `probed`: another worker's decoder of this movie took it as a movie already.
    bool openNarrow(int threads, bool probed) {
        FrameGrabber::Options options;
        options.threads = threads;
        options.probed = probed;
        failed = !narrow.open(path, options);
        return !failed;
    }
    void closeAll() {
        narrow.close();
        wide.close();
        wideTried = false;
    }
};

namespace {

// Decoders of a movie nobody pages through are closed after a while: they hold large
// pictures. Opening them again takes a few milliseconds.
constexpr auto IdleClose = std::chrono::seconds(20);

} // namespace

ThumbnailWorker::ThumbnailWorker(int workers, int threadsPerDecoder, QObject* parent)
    : QObject(parent) {
    const int cores = FrameGrabber::usableCores();
    if (workers <= 0)
        workers = std::min(cores, 16);
    // Frame threads for each decoder even when every core has a worker: the short decodes of
    // a page end early, and the long ones then finish on several cores instead of one.
    // Measured on a 1080p page with 15 cores: 1.2 s with one thread each, 1.0 s with two,
    // 0.65 s with four (and 450, 600, 800 MB at the peak).
    const int share = std::max(cores >= 8 ? 4 : cores >= 4 ? 2 : 1, cores / workers);
    m_threadsPerDecoder = threadsPerDecoder > 0 ? threadsPerDecoder : share;
    for (int i = 0; i < workers; ++i)
        m_threads.emplace_back([this, i] { run(i); });
}

ThumbnailWorker::~ThumbnailWorker() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        ++m_generation;
        m_jobs.clear();
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void ThumbnailWorker::setMovie(const QString& file) {
    {
        std::lock_guard lock(m_mutex);
        m_movie = file;
        ++m_movieSerial;
        ++m_generation;
        m_jobs.clear();
    }
    m_wake.notify_all();
}

QString ThumbnailWorker::movie() const {
    std::lock_guard lock(m_mutex);
    return m_movie;
}

quint64 ThumbnailWorker::requestPage(const Page& page) {
    auto work = std::make_shared<PageWork>();
    work->page = page;
    const auto count = size_t(page.times.size());
    work->done.assign(count, 0);
    work->lead.assign(count, 1e9);
    work->remaining = int(count);
    quint64 generation = 0;
    {
        std::lock_guard lock(m_mutex);
        generation = ++m_generation;
        work->generation = generation;
        m_jobs.clear();
        // The stand-ins of close times mostly share their keyframes: one job makes them all.
        if (page.forward && count > 0)
            m_jobs.push_back({work, Job::Placeholder, -1, {}});
        else
            for (int i = 0; i < int(count); ++i)
                m_jobs.push_back({work, Job::Placeholder, i, {}});
        if (page.forward && count > 0)
            m_jobs.push_back({work, Job::Forward, 0, {}});
        else
            for (int i = 0; i < int(count); ++i)
                m_jobs.push_back({work, Job::Exact, i, {}});
    }
    if (count == 0)
        QMetaObject::invokeMethod(
            this, [this, generation] { emit pageFinished(generation, true); },
            Qt::QueuedConnection);
    m_wake.notify_all();
    return generation;
}

void ThumbnailWorker::cancel() {
    std::lock_guard lock(m_mutex);
    ++m_generation;
    m_jobs.clear();
}

QSize ThumbnailWorker::thumbnailSize(const QSize& native) {
    return {PartPicture::Width, PartPicture::geometry(native.width(), native.height()).h};
}

bool ThumbnailWorker::takeJob(Job& job) {
    if (m_jobs.empty())
        return false;
    // Every stand-in first, so the page fills at once; then the longest decodes, so the page
    // ends when the longest one does and not later.
    auto chosen = m_jobs.begin();
    for (auto it = m_jobs.begin(); it != m_jobs.end(); ++it) {
        if (it->kind == Job::Placeholder || it->kind == Job::Write) {
            chosen = it;
            break;
        }
        const auto lead = [](const Job& j) {
            return j.kind == Job::Forward ? 1e18 : j.page->lead[size_t(j.index)];
        };
        std::lock_guard pageLock(it->page->mutex);
        if (lead(*it) > lead(*chosen))
            chosen = it;
    }
    job = *chosen;
    m_jobs.erase(chosen);
    return true;
}

void ThumbnailWorker::run(int worker) {
    Decoders decoders;
    while (true) {
        Job job;
        QString reopen;
        bool mustOpen = false;
        {
            std::unique_lock lock(m_mutex);
            const bool woken = m_wake.wait_for(lock, IdleClose, [&] {
                return m_stopping || decoders.serial != m_movieSerial || !m_jobs.empty();
            });
            if (m_stopping)
                return;
            if (!woken) {
                lock.unlock();
                decoders.closeAll();
                continue;
            }
            if (decoders.serial != m_movieSerial) {
                mustOpen = true;
                reopen = m_movie;
                decoders.serial = m_movieSerial;
            } else if (!takeJob(job)) {
                continue;
            }
        }
        if (mustOpen) {
            decoders.path = reopen;
            decoders.closeAll();
            decoders.failed = false;
            // One worker opens the movie at once and tells what it is; the others when they
            // have work, so a page that needs one decoder does not wait for fifteen.
            if (reopen.isEmpty() || worker != 0)
                continue;
            const bool opened = decoders.openNarrow(m_threadsPerDecoder, false);
            if (opened)
                m_probedSerial = decoders.serial;
            if (worker == 0)
                emit movieOpened(reopen,
                                 opened ? QSize(decoders.narrow.width(), decoders.narrow.height())
                                        : QSize(),
                                 decoders.narrow.frameRate());
            continue;
        }
        doJob(decoders, job);
    }
}

void ThumbnailWorker::doJob(Decoders& decoders, const Job& job) {
    PageWork& page = *job.page;
    const quint64 generation = page.generation;
    auto cancelled = [this, generation] { return m_generation.load() != generation; };
    if (cancelled())
        return;
    if (job.kind == Job::Write) {
        write(job);
        return;
    }
    if (!decoders.narrow.isOpen() && !decoders.failed && !decoders.path.isEmpty())
        decoders.openNarrow(m_threadsPerDecoder, m_probedSerial.load() == decoders.serial);
    if (job.kind == Job::Forward && !decoders.wideTried && decoders.narrow.isOpen()) {
        decoders.wideTried = true;
        FrameGrabber::Options options;
        options.probed = true; // the narrow decoder's opening probed it
        decoders.wide.open(decoders.path, options);
    }
    FrameGrabber& grabber = job.kind == Job::Forward ? decoders.wide : decoders.narrow;
    grabber.setCancelCheck(cancelled);
    const QSize size = page.page.size.isEmpty()
                           ? thumbnailSize(QSize(decoders.narrow.width(), decoders.narrow.height()))
                           : page.page.size;
    const QList<double>& times = page.page.times;

    switch (job.kind) {
    case Job::Write:
        return;
    case Job::Placeholder: {
        if (!grabber.isOpen())
            return;
        if (job.index < 0) {
            double lastKeyframe = -1;
            QImage last;
            for (int i = 0; i < int(times.size()) && !cancelled(); ++i) {
                const double keyframe = grabber.keyframeTime(times[i]);
                if (last.isNull() || keyframe < 0 || keyframe != lastKeyframe)
                    last = grabber.grabKeyframe(times[i], size);
                lastKeyframe = keyframe;
                std::lock_guard lock(page.mutex);
                if (!last.isNull() && !page.done[size_t(i)] && !cancelled())
                    emit thumbnailReady(generation, i, last, false);
            }
            return;
        }
        const double t = times[job.index];
        double shownAt = -1;
        const QImage picture = grabber.grabKeyframe(t, size, &shownAt);
        if (picture.isNull() || cancelled())
            return;
        // A keyframe right at the time is the exact frame already.
        if (std::abs(shownAt - t) < 0.0005 && !page.page.forward) {
            finishExact(job.page, job.index, picture);
            return;
        }
        std::lock_guard lock(page.mutex);
        page.lead[size_t(job.index)] = t - shownAt;
        if (!page.done[size_t(job.index)])
            emit thumbnailReady(generation, job.index, picture, false);
        return;
    }
    case Job::Exact: {
        {
            std::lock_guard lock(page.mutex);
            if (page.done[size_t(job.index)])
                return;
        }
        const QImage picture = grabber.isOpen() ? grabber.grab(times[job.index], size) : QImage();
        if (!cancelled())
            finishExact(job.page, job.index, picture);
        return;
    }
    case Job::Forward: {
        if (grabber.isOpen())
            grabber.grabRange(times, size, [&](int index, const QImage& picture) {
                if (!cancelled())
                    finishExact(job.page, index, picture);
            });
        if (cancelled())
            return;
        // Whatever the decode could not reach counts as failed.
        for (int i = 0; i < int(times.size()); ++i)
            finishExact(job.page, i, QImage());
        return;
    }
    }
}

void ThumbnailWorker::finishExact(const std::shared_ptr<PageWork>& page, int index,
                                  const QImage& picture) {
    std::unique_lock lock(page->mutex);
    if (page->done[size_t(index)])
        return;
    page->done[size_t(index)] = 1;
    if (picture.isNull()) {
        lock.unlock();
        countDone(*page, false);
        return;
    }
    emit thumbnailReady(page->generation, index, picture, true);
    lock.unlock();
    if (index >= page->page.files.size() || page->page.files[index].isEmpty()) {
        countDone(*page, true);
        return;
    }
    // Written by whichever worker is free, so a forward decode never waits for the disk.
    {
        std::lock_guard queue(m_mutex);
        if (m_generation.load() != page->generation)
            return;
        m_jobs.push_back({page, Job::Write, index, picture});
    }
    m_wake.notify_one();
}

void ThumbnailWorker::write(const Job& job) {
    PageWork& page = *job.page;
    const QString& file = page.page.files[job.index];
    const QByteArray bmp = toBmp(job.picture);
    std::lock_guard write(writeMutex(file));
    if (m_generation.load() != page.generation)
        return;
    countDone(page, !bmp.isEmpty() && AtomicFile::write(file, bmp).ok);
}

void ThumbnailWorker::countDone(PageWork& page, bool ok) {
    std::lock_guard lock(page.mutex);
    if (!ok)
        page.complete = false;
    if (--page.remaining == 0)
        emit pageFinished(page.generation, page.complete);
}
