#include "DiscBurnDialog.h"

#include "MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

// ---- The work ------------------------------------------------------------------------------

DiscBurnJob::DiscBurnJob(QObject* parent) : QObject(parent) {
    // The runner reports from its thread; this object passes it on, on its own.
    connect(&m_runner, &JobRunner::progressed, this, &DiscBurnJob::progressed);
    connect(&m_runner, &JobRunner::finished, this, &DiscBurnJob::onFinished);
}

DiscBurnJob::~DiscBurnJob() = default;

void DiscBurnJob::start(Task task, std::function<void()> work) {
    m_task = task;
    m_runner.start(std::move(work));
}

void DiscBurnJob::scan() {
    if (m_task != Task::None)
        return;
    start(Task::Scan, [this] { m_drives = DiscBurner::scan(); });
}

void DiscBurnJob::inspect(const QString& address) {
    if (m_task != Task::None) {
        m_pendingInspect = address;
        return;
    }
    m_address = address;
    start(Task::Inspect, [this] { m_medium = DiscBurner::inspect(m_address); });
}

bool DiscBurnJob::burn(const QString& imagePath, const QString& address,
                       const DiscBurner::Options& options) {
    if (m_task != Task::None)
        return false;
    m_pendingInspect.clear();
    start(Task::Burn, [this, imagePath, address, options] {
        m_result = DiscBurner::burn(
            imagePath, address, options,
            [this](int phase, qint64 done, qint64 total) { m_runner.progress(phase, done, total); },
            m_runner.cancelFlag());
    });
    return true;
}

void DiscBurnJob::discard() {
    m_discarded = true;
    m_runner.cancel();
    m_pendingInspect.clear();
    if (m_task == Task::None)
        deleteLater();
}

void DiscBurnJob::onFinished() {
    if (m_discarded) {
        m_task = Task::None;
        deleteLater();
        return;
    }
    const Task done = m_task;
    m_task = Task::None;
    // What the work threw stands for its result.
    if (const QString& failure = m_runner.failure(); !failure.isEmpty()) {
        switch (done) {
        case Task::Scan:
            m_drives.clear();
            break;
        case Task::Inspect:
            m_medium = {};
            m_medium.error = failure;
            break;
        case Task::Burn:
            m_result = {};
            m_result.failure = DiscBurner::Result::WriteError;
            m_result.message = QStringLiteral("ディスクへの書き込みに失敗しました。") +
                               QStringLiteral("\n（%1）").arg(failure);
            break;
        case Task::None:
            break;
        }
    }
    switch (done) {
    case Task::Scan:
        emit scanned(m_drives);
        break;
    case Task::Inspect:
        emit inspected(m_address, m_medium);
        break;
    case Task::Burn:
        emit burnt(m_result);
        break;
    case Task::None:
        break;
    }
    if (m_task == Task::None && !m_pendingInspect.isEmpty()) {
        const QString address = m_pendingInspect;
        m_pendingInspect.clear();
        inspect(address);
    }
}

// ---- The dialog ----------------------------------------------------------------------------

namespace {

// A label that shows a value: read by its value, told apart by what it is of.
QLabel* valueLabel(const QString& text, const QString& of, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAccessibleName(text);
    label->setAccessibleDescription(of);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

void setLabel(QLabel* label, const QString& text) {
    label->setText(text);
    label->setAccessibleName(text);
}

} // namespace

DiscBurnDialog::DiscBurnDialog(const QString& imagePath, QWidget* parent,
                               QList<DiscBurner::Drive> drives)
    : QDialog(parent), m_imagePath(imagePath), m_job(new DiscBurnJob(this)),
      m_scan(drives.isEmpty()) {
    setWindowTitle(QStringLiteral("書き込み"));
    setAccessibleName(windowTitle());

    const QFileInfo image(imagePath);
    m_imageBytes = image.isFile() ? image.size() : 0;
    const qint64 imageSectors =
        (m_imageBytes + DiscBurner::SectorBytes - 1) / DiscBurner::SectorBytes;
    m_imageLabel = valueLabel(
        m_imageBytes > 0 ? QStringLiteral("%1（%2、%3 セクター）")
                               .arg(image.fileName(), DiscBurner::megabytes(m_imageBytes))
                               .arg(imageSectors)
                         : QStringLiteral("イメージ「%1」が見つかりません。").arg(imagePath),
        QStringLiteral("イメージ"), this);

    m_driveBox = new QComboBox(this);
    m_driveBox->setAccessibleName(QStringLiteral("ドライブ"));
    m_driveBox->setMinimumContentsLength(30);
    m_refreshButton = new QPushButton(QStringLiteral("更新"), this);
    m_refreshButton->setAccessibleName(m_refreshButton->text());
    m_refreshButton->setToolTip(QStringLiteral("ドライブとディスクを調べ直します"));
    m_mediumLabel = valueLabel(QString(), QStringLiteral("ディスク"), this);
    m_speedBox = new QComboBox(this);
    m_speedBox->setAccessibleName(QStringLiteral("書き込み速度"));
    m_speedBox->addItem(DiscBurner::speedName(0, {}), 0);
    m_verifyBox = new QCheckBox(QStringLiteral("書き込み後に確認する"), this);
    m_verifyBox->setAccessibleName(m_verifyBox->text());
    m_verifyBox->setChecked(true);
    m_progress = new QProgressBar(this);
    m_progress->setAccessibleName(QStringLiteral("進行状況"));
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    m_progress->setFormat(QString());
    m_statusLabel = valueLabel(QString(), QStringLiteral("状態"), this);
    m_burnButton = new QPushButton(QStringLiteral("書き込み"), this);
    m_burnButton->setAccessibleName(m_burnButton->text());
    m_burnButton->setDefault(true);
    m_closeButton = new QPushButton(QStringLiteral("閉じる"), this);
    m_closeButton->setAccessibleName(m_closeButton->text());
    m_closeButton->setAutoDefault(false);

    auto* grid = new QGridLayout;
    // A caption read without its access key: "ドライブ(&D)：" as "ドライブ：".
    const auto caption = [this](const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text, this);
        label->setAccessibleName(
            QString(text).remove(QRegularExpression(QStringLiteral("\\(&.\\)"))));
        label->setBuddy(buddy);
        return label;
    };
    grid->addWidget(caption(QStringLiteral("イメージ："), m_imageLabel), 0, 0);
    grid->addWidget(m_imageLabel, 0, 1, 1, 2);
    grid->addWidget(caption(QStringLiteral("ドライブ(&D)："), m_driveBox), 1, 0);
    grid->addWidget(m_driveBox, 1, 1);
    grid->addWidget(m_refreshButton, 1, 2);
    grid->addWidget(caption(QStringLiteral("ディスク："), m_mediumLabel), 2, 0);
    grid->addWidget(m_mediumLabel, 2, 1, 1, 2);
    grid->addWidget(caption(QStringLiteral("速度(&S)："), m_speedBox), 3, 0);
    grid->addWidget(m_speedBox, 3, 1, 1, 2);
    grid->addWidget(m_verifyBox, 4, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_burnButton);
    buttons->addWidget(m_closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_progress);
    layout->addWidget(m_statusLabel);
    layout->addLayout(buttons);

    connect(m_job, &DiscBurnJob::scanned, this, &DiscBurnDialog::onScanned);
    connect(m_job, &DiscBurnJob::inspected, this, &DiscBurnDialog::onInspected);
    connect(m_job, &DiscBurnJob::progressed, this, &DiscBurnDialog::onProgress);
    connect(m_job, &DiscBurnJob::burnt, this, &DiscBurnDialog::onBurnt);
    connect(m_driveBox, &QComboBox::currentIndexChanged, this, [this] { inspectCurrent(); });
    connect(m_refreshButton, &QPushButton::clicked, this, [this] {
        if (m_scan) {
            setMediumText(QStringLiteral("ドライブを探しています…"));
            m_job->scan();
            updateControls();
        } else {
            inspectCurrent();
        }
    });
    connect(m_burnButton, &QPushButton::clicked, this, &DiscBurnDialog::startBurn);
    connect(m_closeButton, &QPushButton::clicked, this, [this] {
        if (m_job->burning())
            cancelBurn();
        else
            reject();
    });

    if (m_scan) {
        setMediumText(QStringLiteral("ドライブを探しています…"));
        m_job->scan();
        updateControls();
    } else {
        onScanned(drives);
    }
}

DiscBurnDialog::~DiscBurnDialog() {
    if (m_job->burning()) {
        // The drive is given back before the window goes.
        delete m_job;
    } else {
        // A scan or a look at the medium ends on its own, with no one to tell.
        m_job->disconnect(this);
        m_job->setParent(nullptr);
        m_job->discard();
    }
    m_job = nullptr;
}

QString DiscBurnDialog::currentAddress() const {
    return m_driveBox->currentData().toString();
}

void DiscBurnDialog::setMediumText(const QString& text) {
    setLabel(m_mediumLabel, text);
    setStatus(text);
}

void DiscBurnDialog::setStatus(const QString& text) {
    setLabel(m_statusLabel, text);
}

void DiscBurnDialog::onScanned(const QList<DiscBurner::Drive>& drives) {
    {
        const QSignalBlocker block(m_driveBox);
        const QString chosen = currentAddress(); // kept when it is found again
        m_driveBox->clear();
        for (const DiscBurner::Drive& d : drives)
            m_driveBox->addItem(
                d.name.isEmpty() ? d.address : QStringLiteral("%1（%2）").arg(d.name, d.address),
                d.address);
        m_driveBox->setCurrentIndex(std::max(0, m_driveBox->findData(chosen)));
    }
    if (drives.isEmpty()) {
        m_mediumKnown = false;
        setMediumText(QStringLiteral("書き込みのできるドライブが見つかりません。"));
        updateControls();
        return;
    }
    inspectCurrent();
}

void DiscBurnDialog::inspectCurrent() {
    if (m_job->burning() || currentAddress().isEmpty())
        return;
    m_mediumKnown = false;
    setMediumText(QStringLiteral("ディスクを調べています…"));
    m_job->inspect(currentAddress());
    updateControls();
}

void DiscBurnDialog::onInspected(const QString& address, const DiscBurner::Medium& medium) {
    if (address != currentAddress())
        return; // the user has chosen another drive meanwhile
    m_medium = medium;
    m_mediumKnown = true;
    const qint64 imageSectors =
        (m_imageBytes + DiscBurner::SectorBytes - 1) / DiscBurner::SectorBytes;
    QString text = DiscBurner::describe(medium);
    QString status;
    if (medium.writable && imageSectors > medium.freeSectors)
        status =
            QStringLiteral("イメージ（%1 セクター）がディスクの空き（%2 セクター）に入りません。")
                .arg(imageSectors)
                .arg(medium.freeSectors);
    else if (medium.writable && m_imageBytes > 0)
        status = QStringLiteral("書き込みできます。");
    else
        status = text;
    setLabel(m_mediumLabel, text);
    setStatus(status);

    const int chosen = m_speedBox->currentData().toInt();
    m_speedBox->clear();
    m_speedBox->addItem(DiscBurner::speedName(0, medium.type), 0);
    for (int speed : medium.speeds)
        m_speedBox->addItem(DiscBurner::speedName(speed, medium.type), speed);
    m_speedBox->setCurrentIndex(std::max(0, m_speedBox->findData(chosen)));
    if (!medium.readable)
        m_verifyBox->setChecked(false);
    updateControls();
}

void DiscBurnDialog::startBurn() {
    if (!m_burnButton->isEnabled())
        return;
    DiscBurner::Options options;
    options.speed = m_speedBox->currentData().toInt();
    options.verify = m_verifyBox->isChecked();
    if (!m_job->burn(m_imagePath, currentAddress(), options))
        return;
    m_progress->setValue(0);
    m_progress->setFormat(QString());
    setStatus(QStringLiteral("書き込みを始めています…"));
    updateControls();
}

void DiscBurnDialog::onProgress(int phase, qint64 done, qint64 total) {
    if (!m_job->burning())
        return;
    const QString what =
        phase == DiscBurner::Verifying ? QStringLiteral("確認中") : QStringLiteral("書き込み中");
    m_progress->setValue(total > 0 ? int(done * 1000 / total) : 0);
    // "%p" is the bar's own percentage.
    m_progress->setFormat(
        QStringLiteral("%1 %2 / %3（%p%）")
            .arg(what, DiscBurner::megabytes(done), DiscBurner::megabytes(total)));
    if (!m_job->cancelling())
        setStatus(what + QStringLiteral("…"));
}

void DiscBurnDialog::onBurnt(const DiscBurner::Result& result) {
    updateControls();
    QString caption = QStringLiteral("書き込み");
    MsgIcon icon = MsgIcon::Critical;
    if (result.ok) {
        m_progress->setValue(1000);
        setStatus(QStringLiteral("完了しました。"));
        caption = QStringLiteral("完了");
        icon = MsgIcon::Information;
    } else if (result.cancelled) {
        setStatus(QStringLiteral("中止しました。"));
        caption = QStringLiteral("中止");
        icon = MsgIcon::Exclamation;
    } else {
        setStatus(QStringLiteral("書き込めませんでした。"));
    }
    Messages::show(this, result.message, caption, icon, MsgButtons::Ok);
    if (m_closeWhenDone) {
        m_closeWhenDone = false;
        QDialog::reject();
        return;
    }
    // The medium has changed (or is gone): look again.
    inspectCurrent();
}

void DiscBurnDialog::cancelBurn() {
    if (!m_job->burning())
        return;
    m_job->cancel();
    setStatus(QStringLiteral("中止しています…"));
    updateControls();
}

void DiscBurnDialog::reject() {
    if (m_job && m_job->burning()) {
        m_closeWhenDone = true;
        cancelBurn();
        return;
    }
    QDialog::reject();
}

void DiscBurnDialog::updateControls() {
    const bool burning = m_job->burning();
    const bool idle = m_job->task() == DiscBurnJob::Task::None;
    const qint64 imageSectors =
        (m_imageBytes + DiscBurner::SectorBytes - 1) / DiscBurner::SectorBytes;
    const bool usable = m_mediumKnown && m_medium.writable;
    m_driveBox->setEnabled(!burning && m_driveBox->count() > 0);
    m_refreshButton->setEnabled(idle);
    m_speedBox->setEnabled(!burning && usable);
    m_verifyBox->setEnabled(!burning && (!m_mediumKnown || m_medium.readable));
    m_burnButton->setEnabled(idle && usable && m_imageBytes > 0 &&
                             imageSectors <= m_medium.freeSectors);
    m_closeButton->setText(burning ? QStringLiteral("中止") : QStringLiteral("閉じる"));
    m_closeButton->setAccessibleName(m_closeButton->text());
    m_closeButton->setEnabled(!m_job->cancelling());
}
