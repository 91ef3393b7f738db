// Makes a project folder from video clips, as a user would in the editor: the movie table and
// settings, and for every movie its main picture and five parts with their pictures. Used by
// `scripts/run.sh --sample`, the test of the disc in a bare system and the build benchmark.
//
// usage: make_sample_project [--no-pictures] PROJECT_FOLDER MENU_TITLE CLIP...
// The folder's name becomes the project's folder name (the main pictures' prefix); every clip
// goes on the disc as "movie\" + its file name.

#include "AtomicFile.h"
#include "ChapterFiles.h"
#include "DiscContract.h"
#include "FrameGrabber.h"
#include "MediaProbe.h"
#include "MenuData.h"
#include "PartFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <clocale>
#include <cstdio>

namespace {

bool writeJpeg(const QString& path, const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return !picture.isNull() && picture.save(&buffer, "JPEG", 100) &&
           AtomicFile::write(path, bytes).ok;
}

int fail(const QString& why) {
    std::fprintf(stderr, "make_sample_project: %s\n", why.toLocal8Bit().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QStringList args = QCoreApplication::arguments().mid(1);
    const bool pictures = !args.removeAll(QStringLiteral("--no-pictures"));
    if (args.size() < 3)
        return fail(QStringLiteral(
            "usage: make_sample_project [--no-pictures] PROJECT_FOLDER MENU_TITLE CLIP..."));
    const QString project = QFileInfo(args[0]).absoluteFilePath() + QLatin1Char('/');
    const QString defDir = QFileInfo(args[0]).fileName();
    const QString data = ChapterFiles::dataDir(project);
    if (!QDir().mkpath(data))
        return fail(QStringLiteral("cannot make ") + data);

    Disc::MenuSettings settings = MenuData::startValues();
    settings.menuTitle = args[1];
    QList<MovieRecord> movies;
    for (int i = 1; i < args.size() - 1; ++i) {
        const QString clip = QFileInfo(args[i + 1]).absoluteFilePath();
        const MediaInfo info = MediaProbe::probe(clip);
        if (!info.isPlayableMovie())
            return fail(clip + QStringLiteral(" is not a movie"));
        MovieRecord r;
        r.title = QFileInfo(clip).completeBaseName();
        r.time = float(info.duration);
        r.size = QStringLiteral("%1ｘ%2").arg(info.width).arg(info.height);
        r.discPath = QStringLiteral("movie\\") + QFileInfo(clip).fileName();
        r.source = clip;
        movies.append(r);

        QList<PartRecord> parts;
        FrameGrabber grabber;
        const bool open = pictures && grabber.open(clip);
        for (int k = 1; k <= PartFile::PartCount; ++k) {
            PartRecord part;
            part.title = QStringLiteral("パート%1").arg(k);
            part.time = float(info.duration * (k - 1) / PartFile::PartCount);
            if (open) {
                part.picture = ChapterFiles::partPicture(i, k);
                if (!writeJpeg(data + part.picture, grabber.grab(part.time, QSize(96, 72))))
                    return fail(QStringLiteral("cannot write ") + part.picture);
            }
            parts.append(part);
        }
        if (!PartFile::writeFile(data + Disc::partFile(i), parts))
            return fail(QStringLiteral("cannot write ") + Disc::partFile(i));
        if (open && !writeJpeg(data + Disc::mainPicture(defDir, i),
                               grabber.grab(info.duration / 3, QSize(120, 90))))
            return fail(QStringLiteral("cannot write ") + Disc::mainPicture(defDir, i));
    }
    Disc::writeTitleKeys(DiscFolder(project, {}), settings.menuTitle,
                         QString::number(movies.size()), &defDir);
    const MenuData::SaveResult saved = MenuData::SaveProject(project, settings, movies);
    if (!saved.ok)
        return fail(saved.error);
    std::printf("%s\n", QDir::toNativeSeparators(project).toLocal8Bit().constData());
    return 0;
}
