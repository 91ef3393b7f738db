// Start-up benchmark: the time from starting Orvo on a 70-movie disc to its menu painted,
// against the time a bare Qt window takes to start and paint in the same run, and the peak
// memory of both. Usage: bench_startup [rounds]
#include "MovieTable.h"
#include "PartFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

extern char** environ;

namespace {

constexpr int Movies = 70;

long long nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The peer: a plain window that reports when it has been painted, as Orvo does, and ends.
class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Qt::darkGray);
        if (!m_done) {
            m_done = true;
            std::printf("shown %lld\n", nowNs());
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
    }

private:
    bool m_done = false;
};

int runBare(int argc, char** argv) {
    QApplication app(argc, argv);
    BareWindow w;
    w.resize(638, 485);
    w.show();
    return app.exec();
}

bool write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QImage picture(int i, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((i * 47) % 360, 160, 200));
    QPainter p(&image);
    p.drawText(image.rect(), Qt::AlignCenter, QString::number(i));
    return image;
}

bool makeDisc(const QString& root) {
    QDir().mkpath(root + QStringLiteral("/data/Skin"));
    QList<MovieRecord> movies(1);
    for (int i = 1; i <= Movies; ++i) {
        MovieRecord r;
        r.title = QStringLiteral("思い出の動画 %1").arg(i);
        r.time = 60.0f * static_cast<float>(i) + 0.5f;
        r.size = QStringLiteral("640ｘ480");
        r.discPath = QStringLiteral("movie\\movie%1.avi").arg(i);
        movies.append(r);
        picture(i, QSize(121, 91))
            .save(root + QStringLiteral("/data/Trip%1.jpg").arg(i), "JPEG", 100);
        QList<PartRecord> parts;
        for (int k = 1; k <= 5; ++k)
            parts.append({QStringLiteral("本編"), 30.0f * static_cast<float>(k),
                          QStringLiteral("part%1-%2.jpg").arg(i).arg(k)});
        write(root + QStringLiteral("/data/data%1.dat").arg(i), PartFile::encode(parts));
    }
    const QString ini = QStringLiteral("[Title]\r\nTitle=Bench\r\nFileNum=%1\r\nDefDir=Trip\r\n"
                                       "[Setting]\r\nurl=http://example.com/\r\n")
                            .arg(Movies);
    return write(root + QStringLiteral("/data/movie2.dat"), MovieTable::encode(movies)) &&
           write(root + QStringLiteral("/data/Movie.ini"), ini.toLatin1()) &&
           picture(0, QSize(640, 68)).save(root + QStringLiteral("/data/Skin/Film"), "BMP") &&
           QFile::copy(QStringLiteral(ORVO_PROGRAM), root + QStringLiteral("/orvo"));
}

struct Run {
    double ms = 0; // from the start of the process to its window painted
    long peakKiB = 0;
    bool ok = false;
};

Run spawn(const QByteArray& program, const QList<QByteArray>& args, const QByteArray& dir) {
    std::vector<char*> argv{const_cast<char*>(program.constData())};
    for (const QByteArray& a : args)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    // The child prints "shown <monotonic ns>" on its standard output.
    int out[2];
    if (pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.constData());
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    Run run;
    const long long start = nowNs();
    pid_t pid = 0;
    const bool spawned =
        posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    QByteArray text;
    char buffer[256];
    for (ssize_t n; spawned && (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, n);
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (spawned && wait4(pid, &status, 0, &usage) == pid) {
        const qsizetype at = text.indexOf("shown ");
        const long long shown =
            at >= 0 ? text.mid(at + 6).trimmed().split('\n').first().toLongLong() : 0;
        run.ms = static_cast<double>(shown - start) / 1e6;
        run.peakKiB = usage.ru_maxrss;
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && shown > start;
    }
    return run;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], "--bare") == 0)
        return runBare(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ORVO_QUIT_WHEN_SHOWN", "1");

    QTemporaryDir disc;
    {
        // Pictures are drawn with QtGui; no window is needed for that.
        int n = 1;
        char name[] = "bench_startup";
        char* args[] = {name, nullptr};
        QGuiApplication gui(n, args);
        if (!disc.isValid() || !makeDisc(disc.path())) {
            std::fprintf(stderr, "could not make the disc folder\n");
            return 1;
        }
    }
    const QByteArray orvo = (disc.path() + QStringLiteral("/orvo")).toLocal8Bit();
    const QByteArray self = QFileInfo(QFile::decodeName(argv[0])).absoluteFilePath().toLocal8Bit();
    const QByteArray dir = disc.path().toLocal8Bit();

    std::vector<double> orvoMs, bareMs;
    long orvoPeak = 0, barePeak = 0;
    for (int i = 0; i < rounds; ++i) {
        const Run o = spawn(orvo, {}, dir);
        const Run b = spawn(self, {"--bare"}, dir);
        if (!o.ok || !b.ok) {
            std::fprintf(stderr, "a run failed (orvo %d, bare window %d)\n", o.ok, b.ok);
            return 1;
        }
        orvoMs.push_back(o.ms);
        bareMs.push_back(b.ms);
        orvoPeak = std::max(orvoPeak, o.peakKiB);
        barePeak = std::max(barePeak, b.peakKiB);
    }
    const double om = median(orvoMs), bm = median(bareMs);
    std::printf("from the start of the process to its window painted, %d movies, median of %d runs "
                "(platform %s)\n",
                Movies, rounds,
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? "xcb"
                                                     : qgetenv("QT_QPA_PLATFORM").constData());
    std::printf("  orvo          %8.1f ms   peak memory %7.1f MiB\n", om, orvoPeak / 1024.0);
    std::printf("  bare Qt window %7.1f ms   peak memory %7.1f MiB\n", bm, barePeak / 1024.0);
    std::printf("  ratio          %7.2f x   (goal: within 2x)\n", bm > 0 ? om / bm : 0.0);
    return 0;
}
