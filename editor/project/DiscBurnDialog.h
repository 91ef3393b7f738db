#pragma once

#include "DiscBurner.h"
#include "JobRunner.h"

#include <QDialog>
#include <QObject>

#include <atomic>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

// The burn dialog's work without its widgets: one task at a time on the background runner (the
// drive scan, a look at the medium, the burn), its result handed back on the thread that owns it.
// A look asked for while another task runs waits for it; the latest such request wins.
class DiscBurnJob : public QObject {
    Q_OBJECT
public:
    enum class Task { None, Scan, Inspect, Burn };

    explicit DiscBurnJob(QObject* parent = nullptr);
    // Cancels a burn and waits for the worker.
    ~DiscBurnJob() override;

    Task task() const { return m_task; }
    bool burning() const { return m_task == Task::Burn; }
    bool cancelling() const { return burning() && m_runner.cancelRequested(); }

    void scan();
    void inspect(const QString& address);
    // False (and nothing started) while another task runs.
    bool burn(const QString& imagePath, const QString& address, const DiscBurner::Options& options);
    void cancel() { m_runner.cancel(); }
    // Deletes the job once its task has ended (at once when there is none), telling no one of
    // the result: a window closed during a scan need not wait for it.
    void discard();

signals:
    void scanned(const QList<DiscBurner::Drive>& drives);
    void inspected(const QString& address, const DiscBurner::Medium& medium);
    // From the worker thread (queued to the receivers); `phase` is a DiscBurner::Phase.
    void progressed(int phase, qint64 done, qint64 total);
    void burnt(const DiscBurner::Result& result);

private:
    void start(Task task, std::function<void()> work);
    void onFinished();

    Task m_task = Task::None;
    bool m_discarded = false;
    QString m_pendingInspect;
    // Written by the worker, read on this thread once it has finished.
    QList<DiscBurner::Drive> m_drives;
    QString m_address;
    DiscBurner::Medium m_medium;
    DiscBurner::Result m_result;
    // Last: it waits for the worker before the results it writes go.
    JobRunner m_runner;
};

// "書き込み": burns a disc image. Drive chooser, medium line, speed chooser, the verify box,
// a progress bar and the buttons "書き込み" and "閉じる" (cancel while writing). The drives are
// scanned and the medium inspected off the GUI thread. Closing the window while writing cancels
// the burn and closes once libburn has stopped.
class DiscBurnDialog : public QDialog {
    Q_OBJECT
public:
    // `drives` replaces the scan (tests pass a "stdio:" pseudo-drive); empty: scan for drives.
    explicit DiscBurnDialog(const QString& imagePath, QWidget* parent = nullptr,
                            QList<DiscBurner::Drive> drives = {});
    ~DiscBurnDialog() override;

    QComboBox* driveBox() const { return m_driveBox; }
    QLabel* mediumLabel() const { return m_mediumLabel; }
    QComboBox* speedBox() const { return m_speedBox; }
    QCheckBox* verifyBox() const { return m_verifyBox; }
    QProgressBar* progressBar() const { return m_progress; }
    QLabel* statusLabel() const { return m_statusLabel; }
    QPushButton* burnButton() const { return m_burnButton; }
    QPushButton* closeButton() const { return m_closeButton; }
    const DiscBurnJob* job() const { return m_job; }

public slots:
    // While writing: cancels, and closes once the burn has stopped (the window's close button
    // and Esc come here too).
    void reject() override;

private:
    void onScanned(const QList<DiscBurner::Drive>& drives);
    void onInspected(const QString& address, const DiscBurner::Medium& medium);
    void onProgress(int phase, qint64 done, qint64 total);
    void onBurnt(const DiscBurner::Result& result);
    void startBurn();
    void inspectCurrent();
    void cancelBurn();
    QString currentAddress() const;
    void setMediumText(const QString& text);
    void setStatus(const QString& text);
    void updateControls();

    QString m_imagePath;
    qint64 m_imageBytes = 0;
    DiscBurnJob* m_job;
    DiscBurner::Medium m_medium; // of the drive chosen, once looked at
    bool m_mediumKnown = false;
    bool m_scan; // the drives are scanned, not given
    bool m_closeWhenDone = false;

    QLabel* m_imageLabel;
    QComboBox* m_driveBox;
    QPushButton* m_refreshButton;
    QLabel* m_mediumLabel;
    QComboBox* m_speedBox;
    QCheckBox* m_verifyBox;
    QProgressBar* m_progress;
    QLabel* m_statusLabel;
    QPushButton* m_burnButton;
    QPushButton* m_closeButton;
};
