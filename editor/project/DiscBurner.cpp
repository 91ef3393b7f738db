#include "DiscBurner.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <libburn/libburn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace DiscBurner {

namespace {

constexpr int PollMs = 100;
constexpr qint64 VerifyChunkSectors = 32; // 64 KiB per read
// libburn's message as its write thread ends (libdax_msgs.h).
constexpr int WriteThreadEnded = 0x00020178;

const QString kNl = QStringLiteral("\n");

// ---- The library ---------------------------------------------------------------------------

std::mutex& libraryMutex() {
    static std::mutex m;
    return m;
}

void finishLibrary() {
    // At exit. A call still running on some thread keeps the library (and its drive) to itself.
    if (libraryMutex().try_lock()) {
        burn::burn_finish();
        libraryMutex().unlock();
    }
}

bool startLibrary() {
    if (burn::burn_initialize() == 0)
        return false;
    // Messages are queued for the caller to read, never printed.
    char queue[] = "ALL";
    char print[] = "NEVER";
    char prefix[] = "libburn : ";
    burn::burn_msgs_set_severities(queue, print, prefix);
    // A file that can only be read ("stdio:/dev/fd/N" of a read-only descriptor, or a file
    // this user may not write) counts as a written medium instead of failing on the first write.
    burn::burn_allow_drive_role_4(1 | 2);
    std::atexit(finishLibrary);
    return true;
}

// The library for one call: started once per process, one caller at a time.
class Library {
public:
    Library() : m_lock(libraryMutex()) {
        static const bool started = startLibrary();
        m_ok = started;
        if (m_ok)
            discardMessages();
    }
    bool ok() const { return m_ok; }

    static void discardMessages() {
        char never[] = "NEVER";
        char text[BURN_MSGS_MESSAGE_LEN];
        char severity[80];
        int code = 0;
        int osErrno = 0;
        burn::burn_msgs_obtain(never, &code, text, &osErrno, severity);
    }

    // What libburn queued since the last look: the first problem (an operation it refused or
    // that failed: the cause, where later ones tell what came of it), in its words, unless
    // `problem` holds one already; and whether its write thread has ended.
    static void look(QString* problem, bool* writeEnded = nullptr) {
        static const int sorry = [] {
            char name[] = "SORRY";
            int number = 0;
            burn::burn_text_to_sev(name, &number, 0);
            return number;
        }();
        char all[] = "ALL";
        char text[BURN_MSGS_MESSAGE_LEN];
        char severity[80];
        int code = 0;
        int osErrno = 0;
        while (burn::burn_msgs_obtain(all, &code, text, &osErrno, severity) > 0) {
            int number = 0;
            if (burn::burn_text_to_sev(severity, &number, 0) > 0 && number >= sorry && problem &&
                problem->isEmpty())
                *problem = QString::fromLocal8Bit(text).trimmed();
            if (code == WriteThreadEnded && writeEnded)
                *writeEnded = true;
        }
    }
    static QString takeProblem() {
        QString problem;
        look(&problem);
        return problem;
    }

private:
    std::unique_lock<std::mutex> m_lock;
    bool m_ok = false;
};

QString withDetail(const QString& text, const QString& detail) {
    return detail.isEmpty() ? text : text + kNl + QStringLiteral("（%1）").arg(detail);
}

// ---- A grabbed drive -----------------------------------------------------------------------

// Grabs the drive at an address for its lifetime; released however the call ends.
class GrabbedDrive {
public:
    explicit GrabbedDrive(const QString& address) {
        QByteArray adr = address.toLocal8Bit();
        if (adr.isEmpty() || adr.size() >= BURN_DRIVE_ADR_LEN || adr.contains('\0')) {
            m_error = QStringLiteral("ドライブ「%1」が見つかりません。").arg(address);
            return;
        }
        const int r = burn::burn_drive_scan_and_grab(&m_info, adr.data(), 1);
        const QString detail = Library::takeProblem();
        if (r <= 0 || !m_info || !m_info[0].drive) {
            if (m_info)
                burn::burn_drive_info_free(m_info);
            m_info = nullptr;
            m_error = withDetail((r == 0 ? QStringLiteral("ドライブ「%1」が見つかりません。")
                                         : QStringLiteral("ドライブ「%1」を使えません。"))
                                     .arg(address),
                                 detail);
        }
    }
    ~GrabbedDrive() {
        if (!m_info)
            return;
        burn::burn_drive* d = drive();
        // Never release a drive that is still busy.
        while (burn::burn_drive_get_status(d, nullptr) != burn::BURN_DRIVE_IDLE) {
            burn::burn_drive_cancel(d);
            QThread::msleep(PollMs);
        }
        burn::burn_drive_release(d, 0);
        burn::burn_drive_info_free(m_info);
    }
    GrabbedDrive(const GrabbedDrive&) = delete;
    GrabbedDrive& operator=(const GrabbedDrive&) = delete;

    explicit operator bool() const { return m_info != nullptr; }
    burn::burn_drive* drive() const { return m_info[0].drive; }
    const QString& error() const { return m_error; }

private:
    burn::burn_drive_info* m_info = nullptr;
    QString m_error;
};

QList<int> writeSpeeds(burn::burn_drive* d, int profile) {
    QList<int> speeds;
    burn::burn_speed_descriptor* list = nullptr;
    if (burn::burn_drive_get_speedlist(d, &list) > 0) {
        for (const burn::burn_speed_descriptor* s = list; s; s = s->next) {
            const bool forMedium = s->profile_loaded < 0 || s->profile_loaded == profile;
            if (s->write_speed > 0 && forMedium && !speeds.contains(s->write_speed))
                speeds.append(s->write_speed);
        }
        burn::burn_drive_free_speedlist(&list);
    }
    if (speeds.isEmpty() && burn::burn_drive_get_write_speed(d) > 0)
        speeds.append(burn::burn_drive_get_write_speed(d));
    std::sort(speeds.begin(), speeds.end(), std::greater<>());
    return speeds;
}

Medium examine(burn::burn_drive* d) {
    Medium m;
    burn::burn_disc_status status = burn::burn_disc_get_status(d);
    // A drive that has just closed its tray may need a moment to tell.
    for (int i = 0; i < 30 && status == burn::BURN_DISC_UNREADY; ++i) {
        QThread::msleep(PollMs);
        status = burn::burn_disc_get_status(d);
    }
    int profile = 0;
    char name[80] = {};
    if (burn::burn_disc_get_profile(d, &profile, name) > 0)
        m.type = QString::fromLatin1(name).trimmed();
    const int role = burn::burn_drive_get_drive_role(d);
    m.readable = role != 3 && role != 5; // sequential or write-only pseudo-drives
    switch (status) {
    case burn::BURN_DISC_EMPTY:
        m.reason = QStringLiteral("ディスクが入っていません。");
        return m;
    case burn::BURN_DISC_BLANK:
        m.writable = true;
        break;
    case burn::BURN_DISC_APPENDABLE:
        // An image is laid out from the first sector of the disc: it cannot follow a session.
        m.reason = QStringLiteral("既にデータが書き込まれています。空のディスクを入れてください。");
        break;
    case burn::BURN_DISC_FULL:
        m.reason = QStringLiteral("書き込み済みのディスクです。空のディスクを入れてください。");
        break;
    case burn::BURN_DISC_UNSUITABLE:
        m.reason = QStringLiteral("このドライブでは使えない種類のディスクです。");
        break;
    default:
        m.reason = QStringLiteral("ディスクの状態がわかりません。");
        break;
    }
    m.present = true;
    if (m.type.isEmpty())
        m.type = QStringLiteral("ディスク");
    m.freeSectors = std::max<qint64>(0, burn::burn_disc_available_space(d, nullptr)) / SectorBytes;
    m.speeds = writeSpeeds(d, profile);
    return m;
}

// ---- Writing -------------------------------------------------------------------------------

struct BurnDeleter {
    void operator()(burn::burn_write_opts* o) const { burn::burn_write_opts_free(o); }
    void operator()(burn::burn_disc* d) const { burn::burn_disc_free(d); }
    void operator()(burn::burn_session* s) const { burn::burn_session_free(s); }
    void operator()(burn::burn_track* t) const { burn::burn_track_free(t); }
    void operator()(burn::burn_source* s) const { burn::burn_source_free(s); }
};
template <typename T> using Owned = std::unique_ptr<T, BurnDeleter>;

Result failed(Result::Failure failure, const QString& message, qint64 sector = -1) {
    Result r;
    r.failure = failure;
    r.cancelled = failure == Result::Cancelled;
    r.sector = sector;
    r.message = message;
    return r;
}

bool isCancelled(const std::atomic<bool>* cancel) {
    return cancel && cancel->load();
}

// An ISO 9660 image begins its volume descriptors at sector 16 with the primary one: type 1,
// "CD001", version 1.
bool isIsoImage(QFile& image) {
    constexpr qint64 primaryAt = 16 * SectorBytes;
    if (image.size() < primaryAt + SectorBytes || !image.seek(primaryAt))
        return false;
    return image.read(7) == QByteArrayLiteral("\x01"
                                              "CD001"
                                              "\x01");
}

// A pseudo-drive on a regular file (libburn address "stdio:PATH") takes the image from its
// first byte but leaves what lay beyond it: the file is cut to the image's end.
QString cutPseudoDrive(const QString& address, qint64 imageSectors) {
    const QString prefix = QStringLiteral("stdio:");
    if (!address.startsWith(prefix))
        return {};
    const QString path = address.mid(prefix.size());
    const QFileInfo file(path);
    if (!file.isFile() || file.size() <= imageSectors * SectorBytes)
        return {};
    if (QFile::resize(path, imageSectors * SectorBytes))
        return {};
    return QStringLiteral("「%1」の、イメージより後ろに残った古い内容を消せませんでした。")
        .arg(path);
}

// Writes the image as one data track and closes the disc.
Result writeImage(burn::burn_drive* d, const QString& imagePath, qint64 imageBytes,
                  const Options& options, const Progress& progress,
                  const std::atomic<bool>* cancel) {
    const QString badImage = QStringLiteral("イメージ「%1」を読み込めません。").arg(imagePath);

    burn::burn_drive_set_speed(d, 0, std::max(0, options.speed));
    const Owned<burn::burn_write_opts> opts(burn::burn_write_opts_new(d));
    const Owned<burn::burn_disc> disc(burn::burn_disc_create());
    const Owned<burn::burn_session> session(burn::burn_session_create());
    const Owned<burn::burn_track> track(burn::burn_track_create());
    if (!opts || !disc || !session || !track)
        return failed(Result::WriteError, QStringLiteral("書き込みの準備ができませんでした。"));
    burn::burn_disc_add_session(disc.get(), session.get(), BURN_POS_END);
    burn::burn_track_define_data(track.get(), 0, 0, 1, BURN_MODE1);
    {
        const Owned<burn::burn_source> source(
            burn::burn_file_source_new(QFile::encodeName(imagePath).constData(), nullptr));
        if (!source ||
            burn::burn_track_set_source(track.get(), source.get()) != burn::BURN_SOURCE_OK)
            return failed(Result::BadImage, withDetail(badImage, Library::takeProblem()));
    } // the track holds the source now
    burn::burn_session_add_track(session.get(), track.get(), BURN_POS_END);

    burn::burn_write_opts_set_multi(opts.get(), 0);
    burn::burn_write_opts_set_underrun_proof(opts.get(), 1);
    char reasons[BURN_REASONS_LEN] = {};
    if (burn::burn_write_opts_auto_write_type(opts.get(), disc.get(), reasons, 0) ==
        burn::BURN_WRITE_NONE)
        return failed(Result::WriteError,
                      withDetail(QStringLiteral("このディスクに合う書き込み方法がありません。"),
                                 QString::fromLocal8Bit(reasons).trimmed()));
    if (isCancelled(cancel))
        return failed(Result::Cancelled, QStringLiteral("書き込みを中止しました。"));

    if (progress)
        progress(Writing, 0, imageBytes);
    QString detail;
    bool ended = false;
    burn::burn_disc_write(opts.get(), disc.get());
    burn::burn_progress p{};
    while (burn::burn_drive_get_status(d, nullptr) == burn::BURN_DRIVE_SPAWNING)
        QThread::msleep(PollMs);
    while (true) {
        const burn::burn_drive_status st = burn::burn_drive_get_status(d, &p);
        if (st == burn::BURN_DRIVE_IDLE)
            break;
        if (isCancelled(cancel))
            burn::burn_drive_cancel(d); // again on every round: it only takes while writing
        if (progress && p.sectors > 0)
            progress(Writing, std::min(qint64(p.sector) * SectorBytes, imageBytes), imageBytes);
        Library::look(&detail, &ended);
        QThread::msleep(PollMs);
    }
    // The drive can be idle before libburn's write thread has finished (after a failed write):
    // a write started before then would be refused, so the drive is kept until it has.
    Library::look(&detail, &ended);
    for (int i = 0; !ended && i < 50; ++i) {
        QThread::msleep(PollMs);
        Library::look(&detail, &ended);
    }
    QThread::msleep(PollMs / 5);
    const bool wroteWell = ended && burn::burn_drive_wrote_well(d) > 0;
    if (isCancelled(cancel))
        return failed(Result::Cancelled,
                      QStringLiteral("書き込みを中止しました。途中まで書き込まれたディスクは"
                                     "使えないことがあります。"));
    if (!wroteWell)
        return failed(Result::WriteError,
                      withDetail(QStringLiteral("ディスクへの書き込みに失敗しました。"), detail));
    if (progress)
        progress(Writing, imageBytes, imageBytes);
    Result r;
    r.ok = true;
    return r;
}

// Reads the image's sectors back from the medium and compares them with the image.
Result verifyImage(burn::burn_drive* d, const QString& imagePath, qint64 imageBytes,
                   const Progress& progress, const std::atomic<bool>* cancel) {
    const qint64 imageSectors = (imageBytes + SectorBytes - 1) / SectorBytes;
    QFile image(imagePath);
    if (!image.open(QIODevice::ReadOnly))
        return failed(
            Result::BadImage,
            QStringLiteral("確認のためにイメージ「%1」を読み込めません。").arg(imagePath));
    // After a write the drive knows the medium anew.
    burn::burn_drive_re_assess(d, 0);
    Library::discardMessages();
    if (progress)
        progress(Verifying, 0, imageBytes);
    QByteArray read(int(VerifyChunkSectors * SectorBytes), '\0');
    for (qint64 sector = 0; sector < imageSectors; sector += VerifyChunkSectors) {
        if (isCancelled(cancel))
            return failed(Result::Cancelled,
                          QStringLiteral("確認を中止しました。書き込みは終わっています。"));
        const qint64 sectors = std::min(VerifyChunkSectors, imageSectors - sector);
        const qint64 offset = sector * SectorBytes;
        const QByteArray expected =
            image.read(std::min(sectors * SectorBytes, imageBytes - offset));
        if (expected.size() != std::min(sectors * SectorBytes, imageBytes - offset))
            return failed(
                Result::BadImage,
                QStringLiteral("確認のためにイメージ「%1」を読み込めません。").arg(imagePath));
        off_t count = 0;
        const int r =
            burn::burn_read_data(d, offset, read.data(), sectors * SectorBytes, &count, 0);
        if (r <= 0 || count < expected.size()) {
            const qint64 at = sector + std::max<qint64>(0, count) / SectorBytes;
            return failed(Result::ReadError,
                          withDetail(QStringLiteral("確認のための読み出しに失敗しました"
                                                    "（セクター %1）。")
                                         .arg(at),
                                     Library::takeProblem()),
                          at);
        }
        const auto mismatch = std::mismatch(expected.cbegin(), expected.cend(), read.cbegin());
        if (mismatch.first != expected.cend()) {
            const qint64 at = sector + (mismatch.first - expected.cbegin()) / SectorBytes;
            return failed(Result::VerifyMismatch,
                          QStringLiteral("確認で、ディスクの内容がイメージと違っていました"
                                         "（セクター %1）。ディスクは正しく書き込まれていません。")
                              .arg(at),
                          at);
        }
        if (progress)
            progress(Verifying, offset + expected.size(), imageBytes);
    }
    Result r;
    r.ok = true;
    return r;
}

} // namespace

// ---- The calls -----------------------------------------------------------------------------

QList<Drive> scan() {
    QList<Drive> drives;
    Library library;
    if (!library.ok())
        return drives;
    burn::burn_drive_clear_whitelist();
    burn::burn_drive_info* infos = nullptr;
    unsigned int count = 0;
    int r = 0;
    while ((r = burn::burn_drive_scan(&infos, &count)) == 0)
        QThread::msleep(PollMs);
    if (r < 0 || !infos)
        return drives;
    // The profiles of media libburn writes.
    static const int writableProfiles[] = {0x09, 0x0a, 0x11, 0x12, 0x13, 0x14,
                                           0x15, 0x1a, 0x1b, 0x2b, 0x41, 0x43};
    for (unsigned int i = 0; i < count; ++i) {
        burn::burn_drive_info& info = infos[i];
        bool writes = info.write_cdr || info.write_cdrw || info.write_dvdr || info.write_dvdram;
        int profiles[64] = {};
        char current[64] = {};
        int n = 0;
        if (burn::burn_drive_get_all_profiles(info.drive, &n, profiles, current) > 0)
            for (int k = 0; k < n && k < 64; ++k)
                writes =
                    writes || std::find(std::begin(writableProfiles), std::end(writableProfiles),
                                        profiles[k]) != std::end(writableProfiles);
        char adr[BURN_DRIVE_ADR_LEN] = {};
        if (writes && burn::burn_drive_get_adr(&info, adr) > 0)
            drives.append({QString::fromLocal8Bit(adr),
                           (QString::fromLatin1(info.vendor).trimmed() + QLatin1Char(' ') +
                            QString::fromLatin1(info.product).trimmed())
                               .trimmed()});
        // Not kept open: the drive is grabbed again by address when it is used.
        burn::burn_drive_info_forget(&info, 0);
    }
    burn::burn_drive_info_free(infos);
    Library::discardMessages();
    return drives;
}

Medium inspect(const QString& address) {
    Medium m;
    Library library;
    if (!library.ok()) {
        m.error = QStringLiteral("ディスクへの書き込みの仕組み（libburn）を始められませんでした。");
        return m;
    }
    const GrabbedDrive drive(address);
    if (!drive) {
        m.error = drive.error();
        return m;
    }
    return examine(drive.drive());
}

QString megabytes(qint64 bytes) {
    return QStringLiteral("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
}

QString describe(const Medium& medium) {
    if (!medium.error.isEmpty())
        return medium.error;
    if (!medium.present)
        return medium.reason;
    if (!medium.writable)
        return QStringLiteral("%1：%2").arg(medium.type, medium.reason);
    return QStringLiteral("%1：空き %2（%3 セクター）")
        .arg(medium.type, megabytes(medium.freeSectors * SectorBytes))
        .arg(medium.freeSectors);
}

QString speedName(int kbps, const QString& type) {
    if (kbps <= 0)
        return QStringLiteral("最高速");
    // 1x in kB/s (1000 bytes) of each family, as libburn counts.
    double base = 0;
    if (type.startsWith(QLatin1String("CD")))
        base = 176.4;
    else if (type.startsWith(QLatin1String("DVD")))
        base = 1385;
    else if (type.startsWith(QLatin1String("BD")))
        base = 4496;
    if (base <= 0)
        return QStringLiteral("%1 kB/s").arg(kbps);
    return QStringLiteral("%1x（%2 kB/s）").arg(double(kbps) / base, 0, 'g', 3).arg(kbps);
}

Result burn(const QString& imagePath, const QString& address, const Options& options,
            const Progress& progress, const std::atomic<bool>* cancel) {
    const QFileInfo image(imagePath);
    QFile imageFile(imagePath);
    if (!image.isFile() || image.size() <= 0 || !imageFile.open(QIODevice::ReadOnly))
        return failed(Result::BadImage,
                      QStringLiteral("イメージ「%1」を読み込めません。").arg(imagePath));
    if (!isIsoImage(imageFile))
        return failed(
            Result::BadImage,
            QStringLiteral("「%1」はディスクイメージ（ISO 9660）ではありません。").arg(imagePath));
    imageFile.close();
    const qint64 imageBytes = image.size();
    const qint64 imageSectors = (imageBytes + SectorBytes - 1) / SectorBytes;
    if (isCancelled(cancel))
        return failed(Result::Cancelled, QStringLiteral("書き込みを中止しました。"));

    Library library;
    if (!library.ok())
        return failed(Result::NoDrive, QStringLiteral("ディスクへの書き込みの仕組み（libburn）を"
                                                      "始められませんでした。"));
    const GrabbedDrive drive(address);
    if (!drive)
        return failed(Result::NoDrive, drive.error());
    const Medium medium = examine(drive.drive());
    if (!medium.present)
        return failed(Result::NoMedium,
                      QStringLiteral("ドライブ「%1」にディスクが入っていません。").arg(address));
    if (!medium.writable)
        return failed(Result::NotWritable, QStringLiteral("ドライブ「%1」のディスク（%2）には"
                                                          "書き込めません。\n%3")
                                               .arg(address, medium.type, medium.reason));
    if (imageSectors > medium.freeSectors)
        return failed(Result::TooSmall, QStringLiteral("ディスクの空きが足りません。") + kNl +
                                            QStringLiteral("イメージ：%1 セクター（%2）")
                                                .arg(imageSectors)
                                                .arg(megabytes(imageSectors * SectorBytes)) +
                                            kNl +
                                            QStringLiteral("ディスクの空き：%1 セクター（%2）")
                                                .arg(medium.freeSectors)
                                                .arg(megabytes(medium.freeSectors * SectorBytes)));

    const Result written =
        writeImage(drive.drive(), imagePath, imageBytes, options, progress, cancel);
    if (!written.ok)
        return written;
    const QString cut = cutPseudoDrive(address, imageSectors);
    if (!cut.isEmpty())
        return failed(Result::WriteError, cut);
    const QString done = QStringLiteral("ディスクへの書き込みが終わりました（%1、%2 セクター）。")
                             .arg(megabytes(imageBytes))
                             .arg(imageSectors);
    Result r;
    r.ok = true;
    if (!options.verify) {
        r.message = done;
        return r;
    }
    if (!medium.readable) {
        r.message = done + kNl +
                    QStringLiteral("このドライブからは読み戻せないため、確認はして"
                                   "いません。");
        return r;
    }
    const Result verified = verifyImage(drive.drive(), imagePath, imageBytes, progress, cancel);
    if (!verified.ok)
        return verified;
    r.message = done + kNl + QStringLiteral("読み戻して、イメージと同じであることを確かめました。");
    return r;
}

} // namespace DiscBurner
