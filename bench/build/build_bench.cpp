// Disc build benchmark: a project of 70 movies (two folder levels each, a skin, the player and
// its runtime) built into its disc folder, against `cp -r` of the same files followed by `sync`
// of the file system they went to (the durability the build gives), in the same run. Each run
// starts with nothing left to write back, so neither pays for the other's writes.
// Usage: bench_build [rounds]. The last line:
//   build_vs_cp_sync=X runtime_mib=X windows_mib=X
// windows_mib is the size of the Windows player's files (programs and libraries) in the built
// folder, 0 while there are none.
#include "BenchProject.h"
#include "DiscBuild.h"
#include "DiscContract.h"
#include "MenuData.h"

#include "Median.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Bytes of the Windows player's own files below `folder`: its programs and libraries.
qint64 windowsBytes(const QString& folder) {
    qint64 bytes = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName().toLower();
        if (name.endsWith(QLatin1String(".exe")) || name.endsWith(QLatin1String(".dll")))
            bytes += it.fileInfo().size();
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const QString menu = DiscBuild::playerFolder(QStringLiteral(BEXEL_APPDIR));
    if (!QFile::exists(menu + QStringLiteral("lib"))) {
        std::fprintf(stderr, "bench_build: no runtime in %s (build the orvo_runtime target)\n",
                     qPrintable(menu));
        return 1;
    }
    std::vector<double> build, copy;
    qint64 runtimeBytes = 0;
    qint64 windows = 0;
    bool ok = true;
    for (int round = 0; round < rounds; ++round) {
        QTemporaryDir dir;
        // The videos exist (sparse files: the build only makes their folders).
        const DiscBuildInput in = BenchProject::make(dir.path(), 1 << 20);
        DiscBuild disc(in);
        ::sync();
        QElapsedTimer t;
        t.start();
        disc.settleNames([](const MessageRequest&) { return MsgAnswer::No; });
        disc.layOut();
        build.push_back(double(t.nsecsElapsed()) / 1e6);
        ok = ok && disc.report().ok();
        runtimeBytes = disc.report().runtimeBytes;
        windows = windowsBytes(in.projectPath);

        // The peer: the same player and runtime copied by cp, without names, folders or
        // temporary files, then flushed to the disk as the build flushes its files.
        QStringList args{QStringLiteral("-r")};
        for (const QString& entry :
             QStringList{Disc::playerProgram(), Disc::playerModule()} + Disc::runtimeEntries())
            args << menu + entry;
        const QString peer = dir.filePath(QStringLiteral("peer"));
        args << peer;
        QDir().mkpath(peer);
        ::sync();
        t.restart();
        const int copied = QProcess::execute(QStringLiteral("cp"), args);
        const int synced = QProcess::execute(QStringLiteral("sync"), {QStringLiteral("-f"), peer});
        copy.push_back(double(t.nsecsElapsed()) / 1e6);
        ok = ok && copied == 0 && synced == 0;
    }
    const double b = median(build), c = median(copy);
    const double ratio = c > 0 ? b / c : 0.0;
    std::printf("disc build, %d movies with the runtime: %.0f ms (median of %d)%s\n",
                BenchProject::Movies, b, rounds, ok ? "" : " -- with failures");
    std::printf("cp -r and sync of the player and runtime: %.0f ms\n", c);
    std::printf("goal: build / (cp -r + sync) at most 1.5: %s\n", ratio <= 1.5 ? "met" : "NOT met");
    std::printf("build_vs_cp_sync=%.2f runtime_mib=%.1f windows_mib=%.1f\n", ratio,
                double(runtimeBytes) / (1 << 20), double(windows) / (1 << 20));
    return ok ? 0 : 1;
}
