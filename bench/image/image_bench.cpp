// Disc image benchmark: a project of 70 movies (about 2 GB of stand-in clips in two folder
// levels, the skin, the player and its runtime) written as one ISO 9660 image with Joliet and
// Rock Ridge names, against `xorriso -as mkisofs -J -R` of exactly the same files in the same
// run, and the size predicted before the write against the size written.
// Usage: bench_image [rounds] [megabytes per movie]
// The clips are sparse files: reading them costs no disk, writing the image does, for both.
#include "BenchProject.h"
#include "DiscContract.h"
#include "DiscImage.h"
#include "MenuData.h"

#include "Median.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString escaped(QString path) {
    path.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    path.replace(QLatin1Char('='), QStringLiteral("\\="));
    return path;
}

// The image's files as xorriso graft points ("disc/path=source"); made files go to `staging`.
void graftPoints(const DiscImage::Node& node, const QString& path, const QString& staging,
                 QStringList& out) {
    for (const DiscImage::Node& child : node.children) {
        const QString to = path + QLatin1Char('/') + child.name;
        switch (child.kind) {
        case DiscImage::Node::Folder:
            if (child.children.empty())
                out << escaped(to) + QLatin1Char('=') + escaped(staging);
            graftPoints(child, to, staging, out);
            break;
        case DiscImage::Node::File:
            out << escaped(to) + QLatin1Char('=') + escaped(child.source);
            break;
        case DiscImage::Node::Bytes: {
            const QString file = staging + QStringLiteral("/made%1").arg(out.size());
            QFile f(file);
            if (f.open(QIODevice::WriteOnly))
                f.write(child.bytes);
            out << escaped(to) + QLatin1Char('=') + escaped(file);
            break;
        }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const qint64 movieBytes = (argc > 2 ? std::max(1, std::atoi(argv[2])) : 29) * qint64(1 << 20);

    std::vector<double> ours, peer, peerSynced;
    qint64 predicted = -1, written = -1, peerBytes = -1;
    bool ok = true;
    for (int round = 0; round < rounds; ++round) {
        QTemporaryDir dir;
        const DiscBuildInput in = BenchProject::make(dir.path(), movieBytes);
        const QString image = dir.filePath(QStringLiteral("ours.iso"));

        // Each run starts with nothing of the other's left to write back.
        ::sync();
        QElapsedTimer t;
        t.start();
        const DiscImage::Plan plan = DiscImage::plan(in);
        predicted = DiscImage::predictSectors(plan);
        const double predictMs = double(t.nsecsElapsed()) / 1e6;
        ::sync();
        t.restart();
        const DiscImage::Report r = DiscImage::write(DiscImage::plan(in), image);
        ours.push_back(double(t.nsecsElapsed()) / 1e6);
        ok = ok && r.ok();
        written = QFileInfo(image).size() / DiscImage::SectorBytes;
        if (round == 0)
            std::printf("layout and predicted size: %.0f ms\n", predictMs);
        QFile::remove(image);

        // The peer: exactly the same files at the same places.
        const QString staging = dir.filePath(QStringLiteral("staging"));
        QDir().mkpath(staging);
        QStringList points;
        graftPoints(plan.root, QString(), staging, points);
        const QString list = dir.filePath(QStringLiteral("paths.txt"));
        QFile listFile(list);
        if (listFile.open(QIODevice::WriteOnly))
            listFile.write(points.join(QLatin1Char('\n')).toUtf8() + '\n');
        listFile.close();
        const QString peerImage = dir.filePath(QStringLiteral("peer.iso"));
        ::sync();
        QProcess xorriso;
        xorriso.setStandardOutputFile(QProcess::nullDevice());
        xorriso.setStandardErrorFile(QProcess::nullDevice());
        t.restart();
        xorriso.start(QStringLiteral("xorriso"),
                      {QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-J"),
                       QStringLiteral("-R"), QStringLiteral("-V"), QStringLiteral("BENCH"),
                       QStringLiteral("-graft-points"), QStringLiteral("-path-list"), list,
                       QStringLiteral("-o"), peerImage});
        if (!xorriso.waitForFinished(600000) || xorriso.exitCode() != 0) {
            std::fprintf(stderr, "bench_image: xorriso failed\n");
            return 1;
        }
        peer.push_back(double(t.nsecsElapsed()) / 1e6);
        // Ours ends with its image on the disk (synced before the rename); the peer's image is
        // still in the page cache when it ends: the same work is the peer plus that sync.
        QFile written(peerImage);
        if (written.open(QIODevice::ReadOnly))
            ::fdatasync(written.handle());
        peerSynced.push_back(double(t.nsecsElapsed()) / 1e6);
        peerBytes = QFileInfo(peerImage).size();
        QFile::remove(peerImage);
    }
    const double o = median(ours), p = median(peer), ps = median(peerSynced);
    std::printf("image of %d movies with the runtime: %.0f ms, %.1f MiB (median of %d)%s\n",
                BenchProject::Movies, o, double(written) * 2048 / (1 << 20), rounds,
                ok ? "" : " -- with failures");
    std::printf("xorriso -as mkisofs -J -R, same files: %.0f ms, %.1f MiB\n", p,
                double(peerBytes) / (1 << 20));
    std::printf("xorriso and its image synced to disk:  %.0f ms (ratio %.2f)\n", ps,
                o > 0 ? ps / o : 0.0);
    std::printf("throughput: ours %.0f MB/s, xorriso %.0f MB/s\n",
                o > 0 ? double(written) * 2048 / 1e6 / (o / 1000) : 0.0,
                p > 0 ? double(peerBytes) / 1e6 / (p / 1000) : 0.0);
    std::printf("goal: not slower than xorriso (>= 1.0): %s; predicted = written: %s\n",
                o > 0 && p / o >= 1.0 ? "met" : "NOT met",
                predicted == written ? "met" : "NOT met");
    std::printf("image_vs_xorriso=%.2f predicted_sectors=%lld written_sectors=%lld\n",
                o > 0 ? p / o : 0.0, static_cast<long long>(predicted),
                static_cast<long long>(written));
    return ok && predicted == written ? 0 : 1;
}
