// Disc build benchmark: a project of 70 movies (two folder levels each, a skin, the player and
// its runtime) built into its disc folder, against `cp -r` of the same files in the same run,
// and the size of the runtime. Usage: bench_build [rounds]
#include "BenchProject.h"
#include "DiscBuild.h"
#include "DiscContract.h"
#include "MenuData.h"

#include "Median.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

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
    bool ok = true;
    for (int round = 0; round < rounds; ++round) {
        QTemporaryDir dir;
        const DiscBuildInput in = BenchProject::make(dir.path());
        DiscBuild disc(in);
        QElapsedTimer t;
        t.start();
        disc.settleNames([](const MessageRequest&) { return MsgAnswer::No; });
        disc.layOut();
        build.push_back(double(t.nsecsElapsed()) / 1e6);
        ok = ok && disc.report().ok();
        runtimeBytes = disc.report().runtimeBytes;

        // The peer: the same player and runtime copied by cp, without names, folders or
        // temporary files.
        QStringList args{QStringLiteral("-r")};
        for (const QString& entry :
             QStringList{Disc::playerProgram(), Disc::playerModule()} + Disc::runtimeEntries())
            args << menu + entry;
        args << dir.filePath(QStringLiteral("peer"));
        QDir().mkpath(dir.filePath(QStringLiteral("peer")));
        t.restart();
        QProcess::execute(QStringLiteral("cp"), args);
        copy.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double b = median(build), c = median(copy);
    std::printf("disc build, %d movies with the runtime: %.0f ms (median of %d)%s\n",
                BenchProject::Movies, b, rounds, ok ? "" : " -- with failures");
    std::printf("cp -r of the player and runtime:        %.0f ms\n", c);
    std::printf("ratio build / cp:                       %.2f\n", c > 0 ? b / c : 0.0);
    std::printf("runtime size:                           %.1f MiB\n",
                double(runtimeBytes) / (1 << 20));
    std::printf("goal: build under 2000 ms: %s\n", b < 2000 ? "met" : "NOT met");
    return ok ? 0 : 1;
}
