#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

class QThread;

// Runs one piece of long work at a time on a thread of its own, for every disc job (the folder
// build, the image, the drive scan and the burn): the work reports progress through progress(),
// looks at cancelFlag() between its steps, and an exception it throws becomes failure() instead
// of crossing into the event loop. finished() comes on the thread that owns the runner, once the
// worker has ended, so the work's results may be read there.
class JobRunner : public QObject {
    Q_OBJECT
public:
    using Work = std::function<void()>;

    explicit JobRunner(QObject* parent = nullptr);
    // Cancels the work and waits for it.
    ~JobRunner() override;

    // False (and nothing started) while work runs. The cancel flag and the failure start clear.
    bool start(Work work);
    bool running() const { return m_thread != nullptr; }

    void cancel() { m_cancel = true; }
    bool cancelRequested() const { return m_cancel.load(); }
    // For the engines, which look at it between files or blocks.
    const std::atomic<bool>* cancelFlag() const { return &m_cancel; }

    // From the work, on its thread; delivered as progressed() to receivers on theirs.
    void progress(int phase, qint64 done, qint64 total) { emit progressed(phase, done, total); }

    // What the last work threw, in its own words; empty when it ended normally.
    const QString& failure() const { return m_failure; }

signals:
    void progressed(int phase, qint64 done, qint64 total);
    void finished();

private:
    void onThreadFinished();

    QThread* m_thread = nullptr;
    std::atomic<bool> m_cancel{false};
    QString m_failure;
};
