#include "ChapterEditor.h"

#include "AtomicFile.h"
#include "FileUtil.h"
#include "FrameGrabber.h"
#include "InfoText.h"
#include "MediaProbe.h"
#include "MessageBox.h"
#include "PartFile.h"
#include "TextCodec.h"
#include "TimeText.h"

#include <QFile>
#include <QPromise>
#include <QRandomGenerator>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {

const QString kSaveCaption = QStringLiteral("保存");
const QString kNoteCaption = QStringLiteral("注意");

bool exists(const QString& path) {
    return !path.isEmpty() && FileUtil::FileExists(path);
}

} // namespace

ChapterEditor::ChapterEditor(QObject* parent) : QObject(parent) {
    m_enabled.fill(true);
    m_random = [] { return QRandomGenerator::global()->generateDouble(); };
    connect(&m_watcher, &QFutureWatcher<Captured>::resultReadyAt, this, &ChapterEditor::onCaptured);
    connect(&m_watcher, &QFutureWatcher<Captured>::finished, this, [this] {
        m_captureTotal = 0;
        emit captureFinished();
    });
    connect(&m_probe, &QFutureWatcher<MediaInfo>::finished, this, &ChapterEditor::onProbed);
}

ChapterEditor::~ChapterEditor() {
    m_probe.disconnect(this);
    m_probe.waitForFinished();
    m_watcher.disconnect(this);
    m_watcher.cancel();
    m_watcher.waitForFinished();
}

void ChapterEditor::setProject(const QString& projectPath, const QString& tempDir,
                               const QString& defDir) {
    m_projectPath = projectPath;
    m_tempDir = tempDir;
    m_defDir = defDir;
}

QString ChapterEditor::dataDir() const {
    return ChapterFiles::dataDir(m_projectPath);
}

void ChapterEditor::setMovies(const QList<ChapterMovie>& movies) {
    m_movies = movies;
}

bool ChapterEditor::hasPartFile(int movie) const {
    return !m_projectPath.isEmpty() && exists(dataDir() + Disc::partFile(movie));
}

QString ChapterEditor::movieTitle() const {
    if (m_movie < 1 || m_movie > movieCount())
        return {};
    return m_movies[m_movie - 1].title;
}

QString ChapterEditor::pendingPath(int target) const {
    return m_tempDir + ChapterFiles::pendingPicture(target);
}

bool ChapterEditor::hasPending(int target) const {
    return !m_tempDir.isEmpty() && exists(pendingPath(target));
}

void ChapterEditor::discardPending() {
    for (int t = 0; t <= PartCount; ++t)
        discardPending(t);
}

void ChapterEditor::discardPending(int target) {
    if (m_tempDir.isEmpty())
        return;
    const QString path = pendingPath(target);
    if (QFile::exists(path))
        QFile::remove(path);
}

void ChapterEditor::reset() {
    cancelCapture();
    m_movie = 0;
    m_previous = 0;
    m_probing = false;
    m_movieFile.clear();
    m_missing = false;
    m_duration = 0;
    m_exactDuration = 0;
    m_geometry = {};
    m_parts.fill({});
    m_carried.fill(false);
    m_info.clear();
    m_mainCaption.clear();
    emit fieldsChanged();
    for (int t = 0; t <= PartCount; ++t)
        emit pictureChanged(t);
}

void ChapterEditor::chooseMovie(int movie) {
    cancelCapture();
    discardPending();
    m_movie = movie;
    // Picture names the editor gave for the movie chosen before would name that movie's
    // pictures here.
    if (m_previous > 0) {
        for (int k = 1; k <= PartCount; ++k)
            if (m_parts[k - 1].picture == ChapterFiles::partPicture(m_previous, k))
                m_parts[k - 1].picture.clear();
    }
    // Without a part file of its own the movie keeps the fields on screen; they are marked as
    // another movie's until the user edits them.
    for (int k = 1; k <= PartCount; ++k) {
        const Part& part = m_parts[k - 1];
        const bool empty = part.title.isEmpty() && part.time.isEmpty() && part.picture.isEmpty();
        m_carried[k - 1] = !empty && (m_carried[k - 1] || m_previous != movie);
    }
    m_previous = movie;
    resolveMovieFile();
    loadChapterData();
    emit movieChosen(movie);
    if (!m_movieFile.isEmpty() && !isProbing())
        emit movieProbed(movie);
}

void ChapterEditor::resolveMovieFile() {
    m_probing = false;
    m_movieFile.clear();
    m_missing = false;
    m_duration = 0;
    m_exactDuration = 0;
    m_geometry = {};
    if (m_movie < 1 || m_movie > movieCount())
        return;
    const ChapterMovie& row = m_movies[m_movie - 1];
    QString file = row.source;
    if (!exists(file)) {
        const QString folder = FileUtil::withSlash(FileUtil::GetFileDir(row.source));
        file = FileUtil::fromDataPath(folder) + FileUtil::GetFileName(row.discPath);
    }
    if (!exists(file)) {
        m_missing = !row.source.isEmpty() || !row.discPath.isEmpty();
        return;
    }
    m_movieFile = file;
    // The length and picture size come from a probe off the GUI thread; a file probed before
    // is known at once.
    if (const std::optional<MediaInfo> known = MediaProbe::cached(file)) {
        m_exactDuration = known->duration;
        m_duration = int(std::lrint(known->duration));
        m_geometry = PartPicture::geometry(known->width, known->height);
        return;
    }
    m_probing = true;
    m_probe.setFuture(QtConcurrent::run([file] { return MediaProbe::probe(file); }));
}

void ChapterEditor::onProbed() {
    if (m_probe.isCanceled() || m_probe.future().resultCount() == 0)
        return;
    const MediaInfo info = m_probe.result();
    // A probe of a movie chosen before lands nowhere.
    if (m_movieFile.isEmpty() || info.path != m_movieFile)
        return;
    m_probing = false;
    m_exactDuration = info.duration;
    m_duration = int(std::lrint(info.duration));
    m_geometry = PartPicture::geometry(info.width, info.height);
    emit movieProbed(m_movie);
}

void ChapterEditor::loadChapterData() {
    if (m_movie < 1)
        return;
    const QString data = dataDir();
    const QString partFile = data + Disc::partFile(m_movie);
    if (exists(partFile)) {
        const QList<PartRecord> records = PartFile::readFile(partFile);
        for (int k = 1; k <= PartCount; ++k) {
            const PartRecord r = k <= records.size() ? records[k - 1] : PartRecord{};
            m_parts[k - 1] = {r.title, timeText(r.time), r.picture};
        }
        m_carried.fill(false);
    }
    // Without a part file the fields keep what they hold.
    m_mainCaption = Disc::mainPicture(m_defDir, m_movie);
    m_info = InfoText::read(data + Disc::infoTextFile(m_movie));
    emit fieldsChanged();
    for (int t = 0; t <= PartCount; ++t)
        emit pictureChanged(t);
}

// An edit makes a part carried over from another movie this movie's own.
void ChapterEditor::setTitle(int k, const QString& text) {
    if (m_parts[k - 1].title == text)
        return;
    m_parts[k - 1].title = text;
    m_carried[k - 1] = false;
}

void ChapterEditor::setTime(int k, const QString& text) {
    if (m_parts[k - 1].time == text)
        return;
    m_parts[k - 1].time = text;
    m_carried[k - 1] = false;
}

void ChapterEditor::setPicture(int k, const QString& text) {
    if (m_parts[k - 1].picture != text)
        m_carried[k - 1] = false;
    m_parts[k - 1].picture = text;
    emit pictureChanged(k);
}

void ChapterEditor::setInfoText(const QString& text) {
    m_info = text;
}

QString ChapterEditor::picturePath(int target) const {
    if (hasPending(target))
        return pendingPath(target);
    if (m_movie < 1 || m_projectPath.isEmpty())
        return {};
    QString name;
    if (target == MainTarget)
        name = Disc::mainPicture(m_defDir, m_movie);
    else
        name = m_parts[target - 1].picture;
    // Only a bare name inside the data folder is ever shown.
    if (!FileUtil::isSafeName(name))
        return {};
    const QString path = dataDir() + name;
    return exists(path) ? path : QString();
}

double ChapterEditor::parseTime(const QString& text) {
    return TimeText::leadingNumber(text);
}

QString ChapterEditor::timeText(float seconds) {
    return TimeText::singleText(seconds);
}

bool ChapterEditor::chooseFile(int target, const QString& file, QWidget* parent) {
    if (file.isEmpty() || m_tempDir.isEmpty())
        return false;
    const AtomicFile::Result copied = AtomicFile::copy(file, pendingPath(target));
    if (!copied) {
        Messages::show(parent,
                       QStringLiteral("画像ファイルをコピーできませんでした。\n%1\n%2")
                           .arg(file, copied.error),
                       kNoteCaption, MsgIcon::Exclamation);
        return false;
    }
    if (target == MainTarget) {
        m_mainCaption = ChapterFiles::pendingPicture(MainTarget);
    } else {
        m_parts[target - 1].picture = FileUtil::GetFileName(file);
        m_carried[target - 1] = false;
    }
    // A picture picked by hand is not overwritten by the automatic setting.
    setAutoEnabled(target, false);
    emit fieldsChanged();
    emit pictureChanged(target);
    return true;
}

bool ChapterEditor::pickFrame(int target, double seconds) {
    if (target < MainTarget || target > PartCount || !capture({{target, seconds}}))
        return false;
    setAutoEnabled(target, false);
    return true;
}

bool ChapterEditor::save(QWidget* parent) {
    if (m_movie < 1 || m_projectPath.isEmpty())
        return false;
    if (isProbing()) {
        Messages::show(parent,
                       QStringLiteral("動画を読み込んでいます。少し待ってから保存してください。"),
                       kSaveCaption, MsgIcon::Information);
        return false;
    }
    // A part cannot start after its movie ends: such a time most likely came from another
    // movie, and the player would offer a part that plays nothing.
    if (!m_movieFile.isEmpty() && m_exactDuration > 0) {
        QStringList late;
        for (int k = 1; k <= PartCount; ++k) {
            const QString& time = m_parts[k - 1].time;
            if (!time.isEmpty() && parseTime(time) > m_exactDuration)
                late << QStringLiteral("パート%1（%2 秒）").arg(k).arg(time);
        }
        if (!late.isEmpty()) {
            Messages::show(parent,
                           QStringLiteral("動画の長さ（%1 秒）を超える時間があります。\n%2\n"
                                          "時間を直してから保存してください。")
                               .arg(timeText(float(m_exactDuration)), late.join(QLatin1Char('\n'))),
                           kSaveCaption, MsgIcon::Exclamation);
            return false;
        }
    }
    // A picture name is a bare file name in the data folder; anything else would reach out of
    // it (a folder, "..", a drive).
    for (int k = 1; k <= PartCount; ++k) {
        const QString& name = m_parts[k - 1].picture;
        if (!name.isEmpty() && !FileUtil::isSafeName(name)) {
            Messages::show(parent,
                           QStringLiteral("パート%1の画像ファイル名「%2」は使えません。\n"
                                          "フォルダを含まないファイル名を入力してください。")
                               .arg(k)
                               .arg(name),
                           kSaveCaption, MsgIcon::Exclamation);
            return false;
        }
    }

    const QString data = dataDir();
    QStringList failures;
    auto movePending = [&](int target, const QString& name) {
        const AtomicFile::Result copied = AtomicFile::copy(pendingPath(target), data + name);
        if (!copied) {
            failures << QStringLiteral("%1: %2").arg(name, copied.error);
            return; // the picture stays pending for the next try
        }
        QFile::remove(pendingPath(target));
    };
    if (hasPending(MainTarget)) {
        movePending(MainTarget, Disc::mainPicture(m_defDir, m_movie));
        m_mainCaption = Disc::mainPicture(m_defDir, m_movie);
    }
    for (int k = 1; k <= PartCount; ++k) {
        if (!hasPending(k))
            continue;
        Part& part = m_parts[k - 1];
        // A pending picture without a name is named after the part, whether or not it has a
        // time.
        if (part.picture.isEmpty())
            part.picture = ChapterFiles::partPicture(m_movie, k);
        movePending(k, part.picture);
    }

    QList<PartRecord> records;
    bool lossless = true;
    for (const Part& part : m_parts) {
        records.append({part.title, float(parseTime(part.time)), part.picture});
        lossless = lossless && TextCodec::fitsCp932(part.title);
    }
    const QString partFile = Disc::partFile(m_movie);
    if (const AtomicFile::Result written = PartFile::writeFile(data + partFile, records); !written)
        failures << QStringLiteral("%1: %2").arg(partFile, written.error);
    else
        emit partFileSaved(m_movie);

    const QString infoFile = Disc::infoTextFile(m_movie);
    if (const AtomicFile::Result written = InfoText::write(data + infoFile, m_info); !written)
        failures << QStringLiteral("%1: %2").arg(infoFile, written.error);
    lossless = lossless && TextCodec::fitsCp932(m_info);

    emit fieldsChanged();
    for (int t = 0; t <= PartCount; ++t)
        emit pictureChanged(t);
    if (!failures.isEmpty()) {
        Messages::show(parent,
                       QStringLiteral("保存できなかったファイルがあります。\n") +
                           failures.join(QLatin1Char('\n')),
                       kSaveCaption, MsgIcon::Critical);
        return false;
    }
    if (!lossless)
        Messages::show(parent,
                       QStringLiteral("ファイルに保存できない文字は「?」に置き換えました。"),
                       kSaveCaption, MsgIcon::Exclamation);
    return true;
}

void ChapterEditor::setAutoEnabled(int target, bool on) {
    if (m_enabled[target] == on)
        return;
    m_enabled[target] = on;
    emit autoEnabledChanged(target, on);
}

void ChapterEditor::setCaptureMode(int mode) {
    if (mode == SpecifiedTime || mode == BetweenChapters)
        m_mode = mode;
}

void ChapterEditor::setRandomSource(RandomSource source) {
    if (source)
        m_random = std::move(source);
}

QList<CaptureRequest> ChapterEditor::autoSetPlan() const {
    QList<CaptureRequest> plan;
    for (int k = 1; k <= PartCount; ++k) {
        const QString& time = m_parts[k - 1].time;
        if (time.isEmpty() || !m_enabled[k])
            continue;
        const float s = float(parseTime(time));
        float t = s;
        if (m_mode == BetweenChapters) {
            // A whole second from the part's start up to the next part's start, or the end.
            float e = float(m_duration);
            if (k < PartCount) {
                const QString& next = m_parts[k].time;
                const float n = float(parseTime(next));
                if (!next.isEmpty() && n > s)
                    e = n;
            }
            const float r = float(m_random());
            t = s + std::floor((e - s) * r);
        }
        plan.append({k, double(t)});
    }
    if (m_enabled[MainTarget]) {
        const double r = m_random();
        plan.append({MainTarget, std::floor(r * (m_duration + 1))});
    }
    return plan;
}

bool ChapterEditor::autoSet() {
    return capture(autoSetPlan());
}

bool ChapterEditor::capture(const QList<CaptureRequest>& requests) {
    if (requests.isEmpty() || m_movieFile.isEmpty() || m_tempDir.isEmpty())
        return false;
    cancelCapture();
    m_captureTotal = int(requests.size());
    m_captureDone = 0;
    const int generation = m_generation;
    m_watcher.setFuture(QtConcurrent::run(
        [](QPromise<Captured>& promise, const QString& file, const QList<CaptureRequest>& plan,
           int gen) {
            FrameGrabber grabber;
            if (!grabber.open(file))
                return;
            for (const CaptureRequest& r : plan) {
                if (promise.isCanceled())
                    return;
                promise.addResult(Captured{
                    gen, r.target, PartPicture::toJpeg(PartPicture::make(grabber, r.seconds))});
            }
        },
        m_movieFile, requests, generation));
    emit captureProgress(0, m_captureTotal);
    return true;
}

bool ChapterEditor::isCapturing() const {
    return m_watcher.isRunning();
}

void ChapterEditor::cancelCapture() {
    ++m_generation; // results still on their way are dropped
    if (m_watcher.isRunning())
        m_watcher.cancel();
}

void ChapterEditor::onCaptured(int index) {
    const Captured c = m_watcher.resultAt(index);
    if (c.generation != m_generation)
        return;
    ++m_captureDone;
    emit captureProgress(m_captureDone, m_captureTotal);
    // A picture that could not be made leaves the pending one and the box as they were.
    if (c.jpeg.isEmpty() || !AtomicFile::write(pendingPath(c.target), c.jpeg))
        return;
    emit pictureChanged(c.target);
}

QList<ChapterEditor::Proposal> ChapterEditor::proposeParts(const QList<MovieChapter>& marks) {
    QList<Proposal> out;
    const QList<MovieChapter> chosen = MovieChapters::pick(marks, PartCount);
    for (qsizetype i = 0; i < chosen.size(); ++i)
        out.append({int(i) + 1, chosen[i].title, timeText(float(chosen[i].start))});
    return out;
}

ChapterEditor::ProposalEffects
ChapterEditor::proposalEffects(const QList<Proposal>& proposal) const {
    ProposalEffects effects;
    std::array<const Proposal*, PartCount> byPart{};
    for (const Proposal& p : proposal)
        if (p.part >= 1 && p.part <= PartCount)
            byPart[p.part - 1] = &p;
    for (int k = 1; k <= PartCount; ++k) {
        const Part& part = m_parts[k - 1];
        const bool hasPicture = !part.picture.isEmpty() || hasPending(k);
        if (!byPart[k - 1]) {
            if (!part.title.isEmpty() || !part.time.isEmpty() || hasPicture)
                effects.emptied << k;
        } else if (hasPicture && byPart[k - 1]->time != part.time) {
            effects.remade << k;
        }
    }
    return effects;
}

void ChapterEditor::applyProposal(const QList<Proposal>& proposal) {
    const ProposalEffects effects = proposalEffects(proposal);
    std::array<bool, PartCount> proposed{};
    for (const Proposal& p : proposal) {
        if (p.part < 1 || p.part > PartCount)
            continue;
        proposed[p.part - 1] = true;
        if (!p.title.isEmpty())
            m_parts[p.part - 1].title = p.title;
        m_parts[p.part - 1].time = p.time;
        m_carried[p.part - 1] = false;
    }
    // The parts past the marks keep nothing of what was there.
    for (int k = 1; k <= PartCount; ++k) {
        if (proposed[k - 1])
            continue;
        m_parts[k - 1] = {};
        m_carried[k - 1] = false;
        discardPending(k);
    }
    // A picture shows its part's start: at a new time it is made again, and the save names it
    // after the part.
    QList<CaptureRequest> remake;
    for (int k : effects.remade) {
        discardPending(k);
        m_parts[k - 1].picture.clear();
        remake.append({k, parseTime(m_parts[k - 1].time)});
    }
    emit fieldsChanged();
    for (int t = 0; t <= PartCount; ++t)
        emit pictureChanged(t);
    capture(remake);
}
