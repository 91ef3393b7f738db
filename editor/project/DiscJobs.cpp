#include "DiscJobs.h"

#include "FolderView.h"
#include "MessageBox.h"

#include <QDir>
#include <QProgressDialog>

QProgressDialog* openJobProgress(QWidget* window, const QString& label, const QString& title,
                                 JobRunner& runner) {
    auto* dialog = new QProgressDialog(label, QStringLiteral("キャンセル"), 0, 1000, window);
    dialog->setWindowTitle(title);
    dialog->setAccessibleName(title);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(300);
    dialog->setValue(0);
    QObject::connect(dialog, &QProgressDialog::canceled, &runner, &JobRunner::cancel);
    return dialog;
}

namespace {

int permille(qint64 done, qint64 total) {
    return total > 0 ? int(done * 1000 / total) : 1000;
}

void showMessage(QWidget* window, const MessageRequest& message) {
    Messages::show(window, message.text, message.caption, message.icon, message.buttons);
}

} // namespace

// ---- The disc folder -------------------------------------------------------------------

DiscBuildJob::DiscBuildJob(QWidget* window, DiscBuildInput input, OpenFolder openFolder)
    : QObject(window), m_window(window), m_build(std::move(input)),
      m_openFolder(openFolder ? std::move(openFolder) : OpenFolder([](const QUrl& url) {
          return FolderView::show(url.toLocalFile());
      })) {
    // The runner reports from its thread; this object passes it on, on its own.
    connect(&m_runner, &JobRunner::progressed, this,
            [this](int, qint64 done, qint64 total) { emit progressed(done, total); });
    connect(&m_runner, &JobRunner::finished, this, &DiscBuildJob::onLaidOut);
}

DiscBuildJob::~DiscBuildJob() = default;

void DiscBuildJob::start() {
    m_build.settleNames([this](const MessageRequest& r) {
        return Messages::show(m_window, r.text, r.caption, r.icon, r.buttons);
    });

    m_dialog = openJobProgress(m_window, QStringLiteral("ディスクのフォルダを作成しています…"),
                               QStringLiteral("ディスクの作成"), m_runner);
    connect(this, &DiscBuildJob::progressed, m_dialog,
            [this](qint64 done, qint64 total) { m_dialog->setValue(permille(done, total)); });
    m_runner.start([this] {
        m_build.layOut([this](qint64 done, qint64 total) { m_runner.progress(0, done, total); },
                       m_runner.cancelFlag());
    });
}

void DiscBuildJob::onLaidOut() {
    delete m_dialog;
    m_dialog = nullptr;
    if (!m_runner.failure().isEmpty())
        m_build.noteFailure(m_runner.failure());
    if (!m_build.report().cancelled &&
        !m_openFolder(QUrl::fromLocalFile(m_build.input().projectPath)))
        m_build.noteFailure(QStringLiteral("フォルダ「%1」を表示できませんでした。フォルダを開く"
                                           "ファイルマネージャーが見つからないか、起動できません"
                                           "でした。")
                                .arg(QDir::toNativeSeparators(m_build.input().projectPath)));
    showMessage(m_window, m_build.finalMessage());
    emit finished();
    deleteLater();
}

// ---- The disc image --------------------------------------------------------------------

DiscImageJob::DiscImageJob(QWidget* window, DiscBuildInput input, QString target,
                           OfferBurn offerBurn)
    : QObject(window), m_window(window), m_input(std::move(input)), m_target(std::move(target)),
      m_offerBurn(std::move(offerBurn)) {
    connect(&m_runner, &JobRunner::progressed, this,
            [this](int, qint64 done, qint64 total) { emit progressed(done, total); });
    connect(&m_runner, &JobRunner::finished, this, &DiscImageJob::onWritten);
}

DiscImageJob::~DiscImageJob() = default;

void DiscImageJob::start() {
    m_dialog = openJobProgress(m_window, QStringLiteral("ディスクイメージを作成しています…"),
                               QStringLiteral("ディスクイメージの作成"), m_runner);
    connect(this, &DiscImageJob::progressed, m_dialog, [this](qint64 done, qint64 total) {
        m_dialog->setValue(permille(done, total));
        const QString text = QStringLiteral("ディスクイメージを作成しています… %1 / %2 MB")
                                 .arg(done / 1000000)
                                 .arg(total / 1000000);
        m_dialog->setLabelText(text);
        m_dialog->setAccessibleDescription(text);
    });
    m_runner.start([this] {
        const DiscImage::Plan plan = DiscImage::plan(m_input);
        m_report = DiscImage::write(
            plan, m_target,
            [this](qint64 done, qint64 total) { m_runner.progress(0, done, total); },
            m_runner.cancelFlag());
    });
}

void DiscImageJob::onWritten() {
    delete m_dialog;
    m_dialog = nullptr;
    if (!m_runner.failure().isEmpty())
        m_report.failures.append(m_runner.failure());
    showMessage(m_window, DiscImage::finalMessage(m_report, m_target));
    if (m_report.sectors > 0 && !m_report.cancelled && m_offerBurn)
        m_offerBurn(m_window, m_target);
    emit finished();
    deleteLater();
}
