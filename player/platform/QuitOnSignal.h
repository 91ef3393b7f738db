#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the event loop when the program is asked to stop (SIGINT, SIGTERM, SIGHUP), so that it
// ends as after closing its window: the playback window gives back the display mode and the
// screen saver on its way out. The signal handler only writes to a pipe; the event loop reads
// it. One instance, made after the application.
class QuitOnSignal : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;
    QuitOnSignal(const QuitOnSignal&) = delete;
    QuitOnSignal& operator=(const QuitOnSignal&) = delete;

    // The signal that arrived last, or 0.
    int received() const { return m_received; }

signals:
    void signalled(int signal);

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
    int m_received = 0;
};
