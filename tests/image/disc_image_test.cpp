#include "DiscContract.h"
#include "DiscFolders.h"
#include "DiscImage.h"
#include "DiscJobs.h"
#include "FileUtil.h"
#include "MenuData.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

using TestSupport::readBytes;
using TestSupport::writeBytes;

namespace {

// The disc folders with a folder for the image, sparse videos and a menu title.
struct Folders : TestSupport::DiscFolders {
    Folders() { QDir().mkpath(root.file(QStringLiteral("out"))); }
    // A video of `bytes` bytes (sparse, so large ones cost nothing).
    QString video(const QString& name, qint64 bytes = 5) const {
        const QString path = root.file(QStringLiteral("videos/") + name);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("video", std::min<qint64>(bytes, 5));
        f.resize(bytes);
        return path;
    }
    DiscBuildInput input(QList<DiscMovie> movies = {}) const {
        DiscBuildInput in = DiscFolders::input(std::move(movies));
        in.settings = MenuData::startValues();
        in.settings.menuTitle = QStringLiteral("旅行 2026 summer");
        return in;
    }
    QString image() const { return root.file(QStringLiteral("out/disc.iso")); }
};

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": "
                               << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The files of an image by their Rock Ridge paths, with their sizes, as xorriso reads them.
QMap<QString, qint64> rockRidgeFiles(const QString& image) {
    const QString out =
        run(QStringLiteral("xorriso"),
            {QStringLiteral("-abort_on"), QStringLiteral("FATAL"), QStringLiteral("-indev"), image,
             QStringLiteral("-find"), QStringLiteral("/"), QStringLiteral("-type"),
             QStringLiteral("f"), QStringLiteral("-exec"), QStringLiteral("lsdl")});
    QMap<QString, qint64> files;
    static const QRegularExpression line(
        QStringLiteral(R"(^(\S+)\s+\d+\s+\S+\s+\S+\s+(\d+)\s+\S+\s+\S+\s+\S+\s+'(.*)'$)"));
    for (const QString& l : out.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = line.match(l);
        if (m.hasMatch())
            files[m.captured(3)] = m.captured(2).toLongLong();
    }
    return files;
}

// The paths of the files of the Joliet tree (what Windows reads), as xorriso reads them.
QStringList jolietPaths(const QString& image) {
    QStringList paths;
    for (const QString& l :
         run(QStringLiteral("xorriso"),
             {QStringLiteral("-abort_on"), QStringLiteral("FATAL"), QStringLiteral("-read_fs"),
              QStringLiteral("norock"), QStringLiteral("-indev"), image, QStringLiteral("-find"),
              QStringLiteral("/"), QStringLiteral("-type"), QStringLiteral("f")})
             .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (l.startsWith(QLatin1Char('\'')) && l.endsWith(QLatin1Char('\'')))
            paths.append(l.mid(1, l.size() - 2));
    }
    return paths;
}

// The volume identifier of the primary (type 1) or the Joliet (type 2) descriptor.
QString volumeId(const QString& image, int type) {
    const QByteArray bytes = readBytes(image);
    for (qsizetype at = 16 * 2048; at + 2048 <= bytes.size(); at += 2048) {
        const auto kind = static_cast<unsigned char>(bytes[at]);
        if (kind == 255)
            break;
        if (kind != type || bytes.mid(at + 1, 5) != "CD001")
            continue;
        const QByteArray id = bytes.mid(at + 40, 32);
        if (type == 1)
            return QString::fromLatin1(id).trimmed();
        QString text;
        for (qsizetype i = 0; i + 1 < id.size(); i += 2)
            text.append(QChar(char16_t((uchar(id[i]) << 8) | uchar(id[i + 1]))));
        return text.trimmed();
    }
    return {};
}

// ---- Contents ---------------------------------------------------------------------------

TEST(DiscImage, HoldsTheProjectTheBuildsFilesAndEveryMovieAtItsDiscPath) {
    Folders s;
    writeBytes(s.project() + QStringLiteral("data/Movie.ini"), "[Title]\r\n");
    writeBytes(s.project() + Disc::exactSourcesFile(), "editor only");
    writeBytes(s.root.file(QStringLiteral("$Temp/Skin/Main.jpg")), "skin");
    // An older copy in the project is replaced by the source named in the list.
    writeBytes(s.project() + QStringLiteral("Movie/A.MP4"), "stale copy");
    const QList<DiscMovie> movies{
        {QStringLiteral("movie\\a.mp4"), s.video(QStringLiteral("a.mp4"), 70000)},
        {QStringLiteral("\\旅行\\二日目\\日本語の動画.mp4"),
         s.video(QStringLiteral("src/日本語の動画.mp4"), 4096)},
        {QStringLiteral("top.avi"), s.video(QStringLiteral("renamed on disc.avi"), 2049)},
    };
    const DiscImage::Plan plan = DiscImage::plan(s.input(movies));
    EXPECT_TRUE(plan.skipped.isEmpty()) << plan.skipped.join(QLatin1Char('\n')).toStdString();
    const qint64 predicted = DiscImage::predictSectors(plan);
    const DiscImage::Report r = DiscImage::write(plan, s.image());
    ASSERT_TRUE(r.ok()) << r.failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(QFileInfo(s.image()).size(), r.sectors * DiscImage::SectorBytes);
    EXPECT_EQ(r.sectors, predicted);

    const QMap<QString, qint64> files = rockRidgeFiles(s.image());
    EXPECT_EQ(files.value(QStringLiteral("/Movie/a.mp4")), 70000); // the project's folder case
    EXPECT_FALSE(files.contains(QStringLiteral("/Movie/A.MP4")));
    EXPECT_EQ(files.value(QStringLiteral("/旅行/二日目/日本語の動画.mp4")), 4096);
    EXPECT_EQ(files.value(QStringLiteral("/top.avi")), 2049);
    EXPECT_EQ(files.value(QStringLiteral("/data/Movie.ini")), 9);
    EXPECT_EQ(files.value(QStringLiteral("/data/Skin/Main.jpg")), 4);
    EXPECT_EQ(files.value(QStringLiteral("/") + Disc::playerProgram()), 6);
    EXPECT_TRUE(files.contains(QStringLiteral("/") + Disc::playerModule()));
    EXPECT_TRUE(files.contains(QStringLiteral("/autorun.inf")));
    EXPECT_TRUE(files.contains(QStringLiteral("/autorun.sh")));
    EXPECT_TRUE(files.contains(QStringLiteral("/index.html")));
    EXPECT_FALSE(files.contains(QStringLiteral("/") + Disc::exactSourcesFile()));

    // Windows reads the Joliet names: the Japanese ones as they are.
    EXPECT_TRUE(jolietPaths(s.image()).contains(QStringLiteral("/旅行/二日目/日本語の動画.mp4")));
    // The volume: the title in Joliet (16 characters), what ISO 9660 allows of it in the primary
    // descriptor.
    EXPECT_EQ(volumeId(s.image(), 1), QStringLiteral("2026_SUMMER"));
    EXPECT_EQ(volumeId(s.image(), 2), QStringLiteral("旅行 2026 summer"));
}

TEST(DiscImage, TheAutorunFilesAreTheBuildsAndThePlayerRunsFromTheDisc) {
    Folders s;
    DiscBuildInput in = s.input();
    in.settings.icon = QStringLiteral("disc.ico");
    in.settings.shellCaption[0] = QStringLiteral("説明");
    in.settings.shellCommand[0] = QStringLiteral("notepad readme.txt");
    const DiscImage::Report r = DiscImage::write(DiscImage::plan(in), s.image());
    ASSERT_TRUE(r.ok()) << r.failures.join(QLatin1Char('\n')).toStdString();
    const QString out = s.root.file(QStringLiteral("read"));
    run(QStringLiteral("xorriso"),
        {QStringLiteral("-osirrox"), QStringLiteral("on"), QStringLiteral("-indev"), s.image(),
         QStringLiteral("-extract"), QStringLiteral("/"), out});
    const DiscFolder folder(out + QLatin1Char('/'), QString());
    EXPECT_EQ(Disc::storedAutorunOpen(folder), Disc::autorunProgram());
    const Disc::MenuSettings back = Disc::readSettings(folder);
    EXPECT_EQ(back.icon, QStringLiteral("disc.ico"));
    EXPECT_EQ(back.shellCaption[0], QStringLiteral("説明"));
    EXPECT_TRUE(QFileInfo(out + QStringLiteral("/autorun.sh")).isExecutable());
    EXPECT_TRUE(QFileInfo(out + QLatin1Char('/') + Disc::playerProgram()).isExecutable());
    EXPECT_FALSE(QFileInfo(out + QStringLiteral("/index.html")).isExecutable());
    // The project folder itself is left as it was.
    EXPECT_FALSE(QFileInfo::exists(s.project() + Disc::autorunFile()));
}

// ---- The size before the write -------------------------------------------------------------

struct SizeCase {
    const char* label;
    int movies; // movies of `bytes` bytes each
    qint64 bytes;
    int depth;        // folder levels above each movie
    int nameLength;   // characters of each movie's name (before ".mp4")
    int projectFiles; // small files in the project's data folder
};

const SizeCase kSizes[] = {
    {"no movies", 0, 0, 0, 8, 0},
    {"one file", 1, 1234567, 1, 8, 0},
    {"a file of whole sectors", 1, 3 * 2048, 0, 8, 0},
    {"an empty file", 1, 0, 0, 8, 0},
    {"deep folders", 3, 5000, 10, 8, 0},
    {"long Joliet names", 4, 3000, 1, 80, 0},
    {"a folder of many entries", 70, 10000, 1, 40, 150},
};

class ImageSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ImageSize, PredictedIsWrittenToTheSector) {
    const SizeCase& c = GetParam();
    Folders s;
    for (int i = 0; i < c.projectFiles; ++i)
        writeBytes(s.project() + QStringLiteral("data/part%1-1.jpg").arg(i),
                   QByteArray(i * 37, 'x'));
    QList<DiscMovie> movies;
    for (int i = 0; i < c.movies; ++i) {
        QString path;
        for (int d = 0; d < c.depth; ++d)
            path += QStringLiteral("フォルダ%1\\").arg(d);
        const QString name = (QStringLiteral("%1_").arg(i) + QString(c.nameLength, QChar(u'動')))
                                 .left(c.nameLength) +
                             QStringLiteral(".mp4");
        movies.append({path + name, s.video(QString::number(i) + QStringLiteral(".mp4"), c.bytes)});
    }
    const DiscImage::Plan plan = DiscImage::plan(s.input(movies));
    ASSERT_TRUE(plan.skipped.isEmpty()) << plan.skipped.join(QLatin1Char('\n')).toStdString();
    QString why;
    const qint64 predicted = DiscImage::predictSectors(plan, &why);
    ASSERT_GT(predicted, 0) << why.toStdString();
    const DiscImage::Report r = DiscImage::write(plan, s.image());
    ASSERT_TRUE(r.ok()) << r.failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(QFileInfo(s.image()).size(), predicted * DiscImage::SectorBytes);
    EXPECT_EQ(rockRidgeFiles(s.image()).size(), c.movies + c.projectFiles + 5);
}

INSTANTIATE_TEST_SUITE_P(DiscImage, ImageSize, ::testing::ValuesIn(kSizes), [](const auto& info) {
    QString name = QString::fromUtf8(info.param.label);
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
    return name.toStdString();
});

// ---- What cannot go on the disc --------------------------------------------------------------

TEST(DiscImage, MoviesLeftOffAreListedAndTheRestIsWritten) {
    Folders s;
    writeBytes(s.root.file(QStringLiteral("secret.mp4")), "outside");
    const QList<DiscMovie> movies{
        {QStringLiteral("movie\\ok.mp4"), s.video(QStringLiteral("ok.mp4"))},
        {QStringLiteral("movie\\gone.mp4"), s.root.file(QStringLiteral("videos/gone.mp4"))},
        {QStringLiteral("..\\..\\escape.mp4"), s.video(QStringLiteral("e.mp4"))},
        {QStringLiteral("C:\\x.mp4"), s.video(QStringLiteral("c.mp4"))},
        {QStringLiteral("data"), s.video(QStringLiteral("d.mp4"))},              // a folder
        {Disc::playerProgram(), s.video(QStringLiteral("p.mp4"))},               // the player
        {QStringLiteral("movie\\OK.mp4"), s.video(QStringLiteral("other.mp4"))}, // taken
        {QStringLiteral("movie\\ok.mp4"), s.root.file(QStringLiteral("videos/ok.mp4"))}, // same
    };
    const DiscImage::Plan plan = DiscImage::plan(s.input(movies));
    ASSERT_EQ(plan.skipped.size(), 6) << plan.skipped.join(QLatin1Char('\n')).toStdString();
    for (const char* number : {"2番", "3番", "4番", "5番", "6番", "7番"})
        EXPECT_TRUE(plan.skipped.join(QLatin1Char('\n')).contains(QString::fromUtf8(number)))
            << number;
    const DiscImage::Report r = DiscImage::write(plan, s.image());
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.failures, plan.skipped);
    const QMap<QString, qint64> files = rockRidgeFiles(s.image());
    EXPECT_TRUE(files.contains(QStringLiteral("/movie/ok.mp4")));
    EXPECT_EQ(files.value(QStringLiteral("/") + Disc::playerProgram()), 6);
    EXPECT_FALSE(files.contains(QStringLiteral("/escape.mp4")));
    const MessageRequest m = DiscImage::finalMessage(r, s.image());
    EXPECT_EQ(m.caption, QStringLiteral("注意"));
    EXPECT_TRUE(m.text.contains(QStringLiteral("3番")));
}

// Windows reads the Joliet names: a name they cannot hold as it is would come out changed, so
// it is left out and listed, and the page does not link it.
TEST(DiscImage, NamesTheImageCannotHoldAsTheyAreAreListedAndLeftOut) {
    Folders s;
    const QString longest = QString(99, QLatin1Char('l')) + QStringLiteral(".avi");  // 103
    const QString tooLong = QString(106, QLatin1Char('x')) + QStringLiteral(".avi"); // 110
    writeBytes(s.project() + QStringLiteral("data/odd;name.txt"), "project file");
    writeBytes(s.project() + QStringLiteral("extra/what?/inside.txt"), "in a folder");
    const QList<DiscMovie> movies{
        {QStringLiteral("movie\\semi;colon.avi"), s.video(QStringLiteral("s.avi"))},
        {QStringLiteral("movie\\") + tooLong, s.video(QStringLiteral("t.avi"))},
        {QStringLiteral("movie\\") + longest, s.video(QStringLiteral("l.avi"))},
        {QStringLiteral("fold;er\\plain.avi"), s.video(QStringLiteral("p.avi"))},
    };
    const DiscImage::Plan plan = DiscImage::plan(s.input(movies));
    const QString skipped = plan.skipped.join(QLatin1Char('\n'));
    ASSERT_EQ(plan.skipped.size(), 3) << skipped.toStdString();
    for (const QString& said :
         {QStringLiteral("1番"), QStringLiteral("semi;colon.avi"), QStringLiteral("2番"), tooLong,
          QStringLiteral("4番"), QStringLiteral("fold;er"), QStringLiteral("103 文字")})
        EXPECT_TRUE(skipped.contains(said)) << said.toStdString();
    const QString problems = plan.problems.join(QLatin1Char('\n'));
    EXPECT_EQ(plan.problems.size(), 2) << problems.toStdString();
    EXPECT_TRUE(problems.contains(QStringLiteral("data\\odd;name.txt"))) << problems.toStdString();
    EXPECT_TRUE(problems.contains(QStringLiteral("extra\\what?"))) << problems.toStdString();

    // The page links only what the image holds, in its spelling there.
    EXPECT_EQ(plan.spelled(QStringLiteral("movie/") + longest), QStringLiteral("movie/") + longest);
    EXPECT_TRUE(plan.spelled(QStringLiteral("movie/semi;colon.avi")).isEmpty());
    EXPECT_TRUE(plan.spelled(QStringLiteral("movie/") + tooLong).isEmpty());

    const DiscImage::Report r = DiscImage::write(plan, s.image());
    EXPECT_EQ(r.failures, plan.skipped + plan.problems);
    const QStringList joliet = jolietPaths(s.image());
    EXPECT_TRUE(joliet.contains(QStringLiteral("/movie/") + longest))
        << joliet.join(' ').toStdString();
    for (const QString& path : joliet) {
        EXPECT_FALSE(path.contains(QStringLiteral("semi")) ||
                     path.contains(QStringLiteral("xxx")) || path.contains(QStringLiteral("odd")) ||
                     path.contains(QStringLiteral("fold")) ||
                     path.contains(QStringLiteral("inside")))
            << path.toStdString();
    }
}

// A runtime an earlier folder build copied into the project stays there, but the image
// takes one only when the box is ticked, and then the program's.
TEST(DiscImage, TheRuntimeGoesOnTheImageOnlyWhenTheBoxIsTicked) {
    Folders s;
    QFile old(s.project() + QStringLiteral("lib/libold.so"));
    QDir().mkpath(s.project() + QStringLiteral("lib"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.resize(3 << 20));
    old.close();
    writeBytes(s.project() + QStringLiteral("qt.conf"), "[Paths]\n");
    writeBytes(s.project() + QStringLiteral("plugins/platforms/libqxcb.so"), "old plugin");
    writeBytes(s.menu(QStringLiteral("lib/libnew.so")), "new library");
    writeBytes(s.menu(QStringLiteral("qt.conf")), "[Paths]\nPrefix=.\n");

    DiscBuildInput in = s.input();
    const DiscImage::Plan without = DiscImage::plan(in);
    in.runtime = true;
    const DiscImage::Plan with = DiscImage::plan(in);
    // The size shown under the meter is the image's: without the old library.
    EXPECT_LT(DiscImage::predictSectors(without), (3 << 20) / DiscImage::SectorBytes);
    ASSERT_TRUE(DiscImage::write(without, s.image()).ok());
    const QMap<QString, qint64> files = rockRidgeFiles(s.image());
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        EXPECT_FALSE(it.key().startsWith(QStringLiteral("/lib/")) ||
                     it.key().startsWith(QStringLiteral("/plugins/")) ||
                     it.key() == QStringLiteral("/qt.conf"))
            << it.key().toStdString();
    }
    EXPECT_LT(QFileInfo(s.image()).size(), 3 << 20);

    ASSERT_TRUE(DiscImage::write(with, s.image()).ok());
    const QMap<QString, qint64> withFiles = rockRidgeFiles(s.image());
    EXPECT_EQ(withFiles.value(QStringLiteral("/lib/libnew.so")), 11);
    EXPECT_EQ(withFiles.value(QStringLiteral("/qt.conf")), 17);
    EXPECT_FALSE(withFiles.contains(QStringLiteral("/lib/libold.so")));
    EXPECT_FALSE(withFiles.contains(QStringLiteral("/plugins/platforms/libqxcb.so")));
}

TEST(DiscImage, ACancelledOrFailedWriteLeavesNothingUnderTheName) {
    Folders s;
    const DiscImage::Plan plan = DiscImage::plan(
        s.input({{QStringLiteral("m.mp4"), s.video(QStringLiteral("m.mp4"), 8 << 20)}}));
    writeBytes(s.image(), "an earlier image");
    std::atomic<bool> cancel{false};
    int calls = 0;
    const DiscImage::Report cancelled = DiscImage::write(
        plan, s.image(),
        [&](qint64, qint64) {
            if (++calls == 2)
                cancel = true;
        },
        &cancel);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(readBytes(s.image()), "an earlier image");
    EXPECT_EQ(QDir(QFileInfo(s.image()).path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_EQ(DiscImage::finalMessage(cancelled, s.image()).caption, QStringLiteral("中止"));

    const QString nowhere = s.root.file(QStringLiteral("no such folder/disc.iso"));
    const DiscImage::Report failed = DiscImage::write(plan, nowhere);
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.sectors, 0);
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    EXPECT_TRUE(
        DiscImage::finalMessage(failed, nowhere).text.contains(QStringLiteral("作成できません")));
}

// A source that is not what the layout saw when the image is written fails the image by its
// name, and the earlier image stays: no zeros and no other file's bytes on the disc.
struct ChangeCase {
    const char* label;
    bool whileRead; // at the first block of the image, else between the layout and the write
    std::function<void(const QString& source)> change;
};

TEST(DiscImage, ASourceChangedDuringTheWriteFailsItByName) {
    const ChangeCase cases[] = {
        {"removed", false, [](const QString& f) { QFile::remove(f); }},
        {"cut to 1 MiB", false, [](const QString& f) { QFile::resize(f, 1 << 20); }},
        {"replaced by a larger file", false,
         [](const QString& f) {
             const QString other = f + QStringLiteral(".new");
             QFile out(other);
             ASSERT_TRUE(out.open(QIODevice::WriteOnly));
             out.resize(40 << 20);
             out.close();
             ASSERT_TRUE(::rename(QFile::encodeName(other).constData(),
                                  QFile::encodeName(f).constData()) == 0);
         }},
        {"rewritten at its size", false,
         [](const QString& f) {
             QFile out(f);
             ASSERT_TRUE(out.open(QIODevice::ReadWrite));
             out.seek(100);
             out.write("changed");
             out.close();
             const QDateTime later = QDateTime::currentDateTime().addSecs(5);
             QFile touched(f);
             ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
             touched.setFileTime(later, QFileDevice::FileModificationTime);
         }},
        {"cut short while it is read", true, [](const QString& f) { QFile::resize(f, 1 << 20); }},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.label);
        Folders s;
        const QString movie = s.video(QStringLiteral("旅行.mp4"), 32 << 20);
        const DiscImage::Plan plan =
            DiscImage::plan(s.input({{QStringLiteral("movie\\旅行.mp4"), movie}}));
        ASSERT_TRUE(plan.skipped.isEmpty());
        writeBytes(s.image(), "an earlier image");
        if (!c.whileRead)
            c.change(movie);
        bool changed = false;
        const DiscImage::Report r = DiscImage::write(plan, s.image(), [&](qint64 done, qint64) {
            if (c.whileRead && done > 0 && !changed) {
                changed = true;
                c.change(movie);
            }
        });
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.sectors, 0);
        EXPECT_TRUE(r.failures.join(QLatin1Char('\n')).contains(QDir::toNativeSeparators(movie)))
            << r.failures.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(readBytes(s.image()), "an earlier image");
        EXPECT_EQ(QDir(QFileInfo(s.image()).path()).entryList(QDir::Files | QDir::Hidden).size(),
                  1);
        EXPECT_TRUE(DiscImage::finalMessage(r, s.image())
                        .text.contains(QStringLiteral("作成できませんでした")));
    }
}

// A movie whose source is a link: the disc holds the file, not a link to this computer.
TEST(DiscImage, ALinkedSourceGoesOnAsTheFile) {
    Folders s;
    const QString movie = s.video(QStringLiteral("real.mp4"), 70000);
    const QString link = s.root.file(QStringLiteral("videos/link.mp4"));
    ASSERT_TRUE(QFile::link(movie, link));
    const DiscImage::Plan plan = DiscImage::plan(s.input({{QStringLiteral("movie\\a.mp4"), link}}));
    const DiscImage::Report r = DiscImage::write(plan, s.image());
    ASSERT_TRUE(r.ok()) << r.failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rockRidgeFiles(s.image()).value(QStringLiteral("/movie/a.mp4")), 70000);
}

// A disc path naming one of the menu's files never replaces it; a data folder that is a link
// is not left off unsaid.
TEST(DiscImage, TheMenusFilesStayAndALinkedDataFolderIsSaid) {
    Folders s;
    writeBytes(s.project() + QStringLiteral("data/movie2.dat"), "table");
    writeBytes(s.project() + QStringLiteral("data/Movie.ini"), "[Title]\r\n");
    writeBytes(s.project() + QStringLiteral("data/data1.dat"), "parts");
    const QList<DiscMovie> movies{
        {QStringLiteral("data\\movie2.dat"), s.video(QStringLiteral("a.mp4"), 4096)},
        {QStringLiteral("DATA\\MOVIE.INI"), s.video(QStringLiteral("b.mp4"), 4096)},
        {QStringLiteral("\\data\\data1.dat"), s.video(QStringLiteral("c.mp4"), 4096)},
        {QStringLiteral("data\\clip.mp4"), s.video(QStringLiteral("d.mp4"), 4096)},
    };
    const DiscImage::Plan plan = DiscImage::plan(s.input(movies));
    ASSERT_EQ(plan.skipped.size(), 3) << plan.skipped.join(QLatin1Char('\n')).toStdString();
    for (const char* number : {"1番", "2番", "3番"})
        EXPECT_TRUE(plan.skipped.join(QLatin1Char('\n')).contains(QString::fromUtf8(number)));
    DiscImage::write(plan, s.image());
    const QMap<QString, qint64> files = rockRidgeFiles(s.image());
    EXPECT_EQ(files.value(QStringLiteral("/data/movie2.dat")), 5);
    EXPECT_EQ(files.value(QStringLiteral("/data/Movie.ini")), 9);
    EXPECT_EQ(files.value(QStringLiteral("/data/data1.dat")), 5);
    EXPECT_EQ(files.value(QStringLiteral("/data/clip.mp4")), 4096);

    Folders linked;
    writeBytes(linked.root.file(QStringLiteral("elsewhere/Movie.ini")), "[Title]\r\n");
    QDir(linked.project() + QStringLiteral("data")).removeRecursively();
    ASSERT_TRUE(QFile::link(linked.root.file(QStringLiteral("elsewhere")),
                            linked.project() + QStringLiteral("data")));
    const DiscImage::Plan without = DiscImage::plan(linked.input());
    EXPECT_TRUE(without.problems.join(QLatin1Char('\n'))
                    .contains(QStringLiteral("「data」フォルダはリンク")))
        << without.problems.join(QLatin1Char('\n')).toStdString();
}

// The image on a full disk: the cause, and the earlier image as it was.
TEST(DiscImage, AFullDiskNamesTheCauseAndKeepsTheEarlierImage) {
    Folders s;
    TestSupport::SmallDisk disk(8 << 20);
    ASSERT_TRUE(disk.error().isEmpty()) << disk.error().toStdString();
    const QString image = disk.file(QStringLiteral("disc.iso"));
    writeBytes(image, "an earlier image");
    const DiscImage::Plan plan = DiscImage::plan(
        s.input({{QStringLiteral("m.mp4"), s.video(QStringLiteral("m.mp4"), 12 << 20)}}));
    const DiscImage::Report r = DiscImage::write(plan, image);
    EXPECT_FALSE(r.ok());
    const QString message = DiscImage::finalMessage(r, image).text;
    EXPECT_TRUE(message.contains(QStringLiteral("ディスクの空きが足りません")))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("Unknown error")));
    EXPECT_EQ(readBytes(image), "an earlier image");
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"disc.iso"});
}

TEST(DiscImage, VolumeIdsIsoAllows) {
    EXPECT_EQ(DiscImage::isoVolumeId(QStringLiteral("My Trip 2026!")), "MY_TRIP_2026");
    EXPECT_EQ(DiscImage::isoVolumeId(QStringLiteral("旅行")), "DISC");
    EXPECT_EQ(DiscImage::isoVolumeId(QString(40, QLatin1Char('a'))), QByteArray(32, 'A'));
}

// ---- From the command line and the window
// ---------------------------------------------------

TEST(DiscImageCommand, WritesTheSavedProjectAndSaysWhatWasLeftOff) {
    Folders s;
    QList<MovieRecord> movies{{QStringLiteral("一"),
                               3,
                               {},
                               {},
                               {},
                               QStringLiteral("旅行\\一.mp4"),
                               s.video(QStringLiteral("a.mp4"), 10000)},
                              {QStringLiteral("二"),
                               3,
                               {},
                               {},
                               {},
                               QStringLiteral("旅行\\二.mp4"),
                               s.root.file(QStringLiteral("videos/missing.mp4"))}};
    Disc::MenuSettings settings = MenuData::startValues();
    settings.menuTitle = QStringLiteral("旅行");
    settings.fileNum = 2;
    ASSERT_TRUE(MenuData::SaveProject(s.project(), settings, movies).ok);

    const QString bexel = s.appDir() + QStringLiteral("bexel");
    ASSERT_TRUE(
        QFile::copy(qEnvironmentVariable("BEXEL_APPDIR") + QStringLiteral("/bexel"), bexel));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(bexel, {QStringLiteral("--build-image"), s.project(), s.image()});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 1) << out.toStdString() << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("2番"))) << err.toStdString();
    const QRegularExpressionMatch predicted =
        QRegularExpression(QStringLiteral("予測：(\\d+) セクタ")).match(out);
    const QRegularExpressionMatch written =
        QRegularExpression(QStringLiteral("書き込み：(\\d+) セクタ")).match(out);
    ASSERT_TRUE(predicted.hasMatch() && written.hasMatch()) << out.toStdString();
    EXPECT_EQ(predicted.captured(1), written.captured(1));
    EXPECT_EQ(QFileInfo(s.image()).size(), written.captured(1).toLongLong() * 2048);
    EXPECT_EQ(rockRidgeFiles(s.image()).value(QStringLiteral("/旅行/一.mp4")), 10000);

    p.start(bexel, {QStringLiteral("--build-image"), s.project()});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardError())
                    .startsWith(QStringLiteral("使い方：bexel --build-image")));

    // Refused before anything is written: a target inside the project (the next image would
    // hold this one), and a project folder that is not there.
    const QString inside = s.project() + QStringLiteral("x.iso");
    const QString nowhere = s.root.file(QStringLiteral("nonexistent"));
    for (const QStringList& args : {QStringList{s.project(), inside},
                                    QStringList{nowhere, s.root.file(QStringLiteral("y.iso"))}}) {
        p.start(bexel, QStringList{QStringLiteral("--build-image")} + args);
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString refused = QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 1) << refused.toStdString();
        EXPECT_TRUE(refused.contains(args[0] == nowhere ? QStringLiteral("がありません")
                                                        : QStringLiteral("フォルダの外に保存")))
            << refused.toStdString();
        EXPECT_FALSE(QFileInfo::exists(args[1]));
    }
}

TEST(DiscImageJobTest, ShowsProgressThenTheMessageThenOffersTheBurn) {
    Folders s;
    TestSupport::ScriptedMessages messages;
    QWidget window;
    QString offered;
    auto* job = new DiscImageJob(
        &window, s.input({{QStringLiteral("m.mp4"), s.video(QStringLiteral("m.mp4"), 3 << 20)}}),
        s.image(), [&](QWidget*, const QString& image) { offered = image; });
    QSignalSpy progressed(job, &DiscImageJob::progressed);
    QSignalSpy finished(job, &DiscImageJob::finished);
    job->start();
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_GE(progressed.size(), 2);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].caption, QStringLiteral("完了"));
    EXPECT_EQ(offered, s.image());
    EXPECT_TRUE(QFileInfo(s.image()).size() > (3 << 20));
}

} // namespace
