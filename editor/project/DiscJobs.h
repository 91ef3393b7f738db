#pragma once

#include "DiscBuild.h"
#include "DiscImage.h"
#include "JobRunner.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>

class QProgressDialog;
class QWidget;

// The disc jobs of the main window: the questions first, then the engine's work on the one
// background runner with a window-modal progress dialog the user can cancel, then the closing
// message. Each deletes itself when done.

// The window-modal progress dialog of a long disc job, 0 to 1000, shown after 300 ms;
// "キャンセル" cancels the runner.
QProgressDialog* openJobProgress(QWidget* window, const QString& label, const QString& title,
                                 JobRunner& runner);

// Command strip item 2: the rename questions, the layout with its copies, the folder shown.
class DiscBuildJob : public QObject {
    Q_OBJECT
public:
    using OpenFolder = std::function<bool(const QUrl&)>;

    // `openFolder` shows the folder (FolderView::show unless a test replaces it).
    DiscBuildJob(QWidget* window, DiscBuildInput input, OpenFolder openFolder = {});
    ~DiscBuildJob() override;

    void start();
    const DiscBuild& build() const { return m_build; }

signals:
    void progressed(qint64 done, qint64 total);
    void finished();

private:
    void onLaidOut();

    QWidget* m_window;
    DiscBuild m_build;
    OpenFolder m_openFolder;
    QProgressDialog* m_dialog = nullptr;
    // Last: it waits for the worker before what the work writes goes.
    JobRunner m_runner;
};

// Command strip item 3, once the chooser has said where: the layout and the write, with the
// written size in the progress dialog; after a good image, the offer to burn it.
class DiscImageJob : public QObject {
    Q_OBJECT
public:
    // Shows the burn dialog for the image written; tests replace it.
    using OfferBurn = std::function<void(QWidget* window, const QString& image)>;

    DiscImageJob(QWidget* window, DiscBuildInput input, QString target, OfferBurn offerBurn = {});
    ~DiscImageJob() override;

    void start();
    const DiscImage::Report& report() const { return m_report; }

signals:
    void progressed(qint64 done, qint64 total);
    void finished();

private:
    void onWritten();

    QWidget* m_window;
    DiscBuildInput m_input;
    QString m_target;
    OfferBurn m_offerBurn;
    DiscImage::Report m_report;
    QProgressDialog* m_dialog = nullptr;
    // Last: it waits for the worker before what the work writes goes.
    JobRunner m_runner;
};
