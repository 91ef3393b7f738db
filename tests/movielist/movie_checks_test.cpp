#include "FileUtil.h"
#include "ListFixture.h"
#include "MovieChecks.h"
#include "MovieListModel.h"
#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace ListFixture;
using M = MovieListModel;

namespace {

// A file of `bytes` bytes that takes no room on disk.
QString sparseFile(const TestSupport::TempFolder& dir, const QString& name, qint64 bytes) {
    const QString path = dir.file(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !f.resize(bytes))
        ADD_FAILURE() << "cannot make " << path.toStdString();
    return path;
}

// A list whose movies are the given source files.
void loadSources(M& list, const QStringList& sources) {
    QList<MovieRecord> records{MovieRecord{}};
    for (const QString& s : sources) {
        MovieRecord r;
        r.title = FileUtil::GetFileName(s);
        r.discPath = r.title;
        r.source = s;
        records.append(r);
    }
    list.loadRecords(records, int(sources.size()));
}

TEST(CheckMovieFiles, EmptyProjectReportsRowOneMissing) {
    M list;
    const MovieChecks::CheckResult r = MovieChecks::CheckMovieFiles(list, -1, true);
    EXPECT_EQ(r.message, QStringLiteral("\r\n1番のファイルが存在しません。"));
    EXPECT_EQ(list.messageText(), r.message);
    EXPECT_EQ(r.percent, 0);
    EXPECT_EQ(r.percentText, QStringLiteral("0%"));
    EXPECT_EQ(r.barFraction, 0.0);
    EXPECT_FALSE(r.overflow);
    EXPECT_EQ(r.sizeText, QStringLiteral("0\r\n650 MB"));
    // Nothing chosen: the first medium.
    EXPECT_EQ(r.medium, 0);
    EXPECT_EQ(r.capacity, 681984000);
}

struct CapacityCase {
    const char* name;
    QList<qint64> files;
    int medium;
    int percent;
    bool overflow;
    double fraction;
    const char* percentText;
};

class CapacityTest : public testing::TestWithParam<CapacityCase> {};

TEST_P(CapacityTest, MeterAndSizes) {
    const CapacityCase& c = GetParam();
    TestSupport::TempFolder dir;
    QStringList sources;
    for (int i = 0; i < c.files.size(); ++i)
        sources.append(sparseFile(dir, QStringLiteral("m%1.avi").arg(i), c.files[i]));
    M list;
    loadSources(list, sources);
    const MovieChecks::CheckResult r = MovieChecks::CheckMovieFiles(list, c.medium, true);
    qint64 total = 0;
    for (qint64 f : c.files)
        total += f;
    EXPECT_EQ(r.total, total);
    EXPECT_EQ(r.capacity, MovieChecks::Capacities[c.medium]);
    EXPECT_EQ(r.percent, c.percent);
    EXPECT_EQ(r.overflow, c.overflow);
    EXPECT_DOUBLE_EQ(r.barFraction, c.fraction);
    EXPECT_EQ(r.percentText, QString::fromLatin1(c.percentText));
    EXPECT_EQ(r.sizeText, FileUtil::FormatSize(double(total), 2) + QStringLiteral("\r\n") +
                              FileUtil::FormatSize(double(r.capacity - total), 2));
    EXPECT_EQ(r.message, QString());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CapacityTest,
    testing::Values(
        CapacityCase{"Half", {340992000}, 0, 50, false, 0.5, "50%"},
        CapacityCase{"ExactlyFull", {681984000}, 0, 100, false, 1.0, "100%"},
        CapacityCase{"TwoFilesExactlyFull", {368640000, 368640000}, 1, 100, false, 1.0, "100%"},
        // 100.4 % still reads 100 %; the bar stays inside its frame.
        CapacityCase{"JustOverRoundsDown", {684711936}, 0, 100, false, 1.0, "100%"},
        CapacityCase{"OneByteOverHalfAPercent", {685393921}, 0, 101, true, 1.0, "100%"},
        CapacityCase{"DvdPastFourGigabytes", {4700000000LL}, 2, 100, false, 1.0, "100%"},
        CapacityCase{"DvdOverflow", {3000000000LL, 2000000000LL}, 2, 106, true, 1.0, "100%"}),
    [](const testing::TestParamInfo<CapacityCase>& info) { return std::string(info.param.name); });

TEST(CheckMovieFiles, MissingFilesThenLongNamesInRowOrder) {
    TestSupport::TempFolder dir;
    const QString there = sparseFile(dir, QStringLiteral("there.avi"), 1024);
    M list;
    loadSources(list, {dir.file(QStringLiteral("gone.avi")), there, QStringLiteral("/no/such")});
    const QString name64 = QString(60, QLatin1Char('a')) + QStringLiteral(".avi");
    const QString name65 = QString(61, QLatin1Char('b')) + QStringLiteral(".avi");
    list.setText(1, M::ColDisc, QStringLiteral("sub\\") + name64);
    list.setText(2, M::ColDisc, QStringLiteral("sub\\") + name65);
    list.setText(3, M::ColDisc, name65);
    const MovieChecks::CheckResult r = MovieChecks::CheckMovieFiles(list, 0, true);
    EXPECT_EQ(r.message, QStringLiteral("\r\n1番のファイルが存在しません。"
                                        "\r\n3番のファイルが存在しません。"
                                        "\r\n2番のファイル名が長すぎます。65文字"
                                        "\r\n3番のファイル名が長すぎます。65文字"));
    EXPECT_EQ(r.total, 1024);

    // With the name-length box cleared no name is checked.
    const MovieChecks::CheckResult unchecked = MovieChecks::CheckMovieFiles(list, 0, false);
    EXPECT_EQ(unchecked.message, QStringLiteral("\r\n1番のファイルが存在しません。"
                                                "\r\n3番のファイルが存在しません。"));
}

// The image's sectors against the medium's: exactly full fits, one more sector does not.
TEST(ImageFit, SectorsAgainstTheMedium) {
    struct Case {
        qint64 sectors;
        int medium;
        bool fits;
        const char* says;
    };
    for (const Case& c :
         {Case{2295104, 2, true, "DVD (4.7G) に 0 セクタの空き"},
          Case{2295105, 2, false, "1 セクタ入りません"}, Case{333001, -1, false, "CD (650M) に"},
          Case{12219392, 4, true, "BD (25G)"}, Case{-1, 0, false, "計算しています"}}) {
        const MovieChecks::ImageFit fit = MovieChecks::imageFit(c.sectors, c.medium);
        EXPECT_EQ(fit.fits, c.fits) << c.sectors;
        EXPECT_TRUE(fit.text.contains(QString::fromUtf8(c.says))) << fit.text.toStdString();
    }
}

TEST(CheckMovieFiles, RoundsHalvesToEven) {
    struct Case {
        double value;
        qint64 expect;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {99.4, 99}, {99.6, 100}, {100.5, 100}, {101.5, 102}};
    for (const Case& c : cases)
        EXPECT_EQ(MovieChecks::roundHalfEven(c.value), c.expect) << c.value;
}

// --- title batch edit ---

struct TitleCase {
    int op;
    const char* a;
    const char* b;
    const char* title;
    const char* expect;
};

class EditTitleTest : public testing::TestWithParam<TitleCase> {};

TEST_P(EditTitleTest, Operation) {
    const TitleCase& c = GetParam();
    EXPECT_EQ(MovieChecks::editTitle(QString::fromUtf8(c.title), c.op, QString::fromUtf8(c.a),
                                     QString::fromUtf8(c.b)),
              QString::fromUtf8(c.expect));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditTitleTest,
    testing::Values(
        TitleCase{0, "", "", "a.b.avi", "a.b"}, TitleCase{0, "", "", "clip.mp4", "clip"},
        TitleCase{0, "", "", "clip.m2ts", "clip.m2ts"},
        TitleCase{0, "", "", "movie.mpeg", "movie.mpeg"}, TitleCase{0, "", "", "a.b", "a.b"},
        TitleCase{0, "", "", "", ""}, TitleCase{0, "", "", ".avi", ""},
        TitleCase{-1, "", "", "clip.avi", "clip"},
        TitleCase{1, "[", "]", "[01] Opening", " Opening"},
        TitleCase{1, "[", "]", "[01 Opening", "[01 Opening"},
        TitleCase{1, "[", "]", "x]y[z", "x]y[z"}, TitleCase{1, "b", "E", "ABcdEF", "AF"},
        TitleCase{1, "", "]", "[01] Opening", "[01] Opening"},
        TitleCase{2, "[", "]", "Vol [01] Opening", "[01]"},
        TitleCase{2, "[", "]", "x]y[z", "x]y[z"}, TitleCase{2, "(", ")", "a(b)c(d)e", "(b)c(d)"},
        TitleCase{3, "_", "", "a_b_c", "abc"}, TitleCase{3, "a", "", "AaAa", ""},
        TitleCase{3, "aa", "", "aaa", "a"}, TitleCase{3, "", "", "abc", "abc"},
        TitleCase{4, "_", " ", "my_clip_1", "my clip 1"},
        TitleCase{4, "FOO", "bar", "Foo foo", "bar bar"}, TitleCase{4, "", "x", "abc", "abc"},
        TitleCase{4, "ｘ", "x", "640ｘ480", "640x480"}));

TEST(EditMarkedTitles, OnlyMarkedRowsChange) {
    M list;
    load(list, {"x.avi", "y.avi", "z.avi"});
    MovieChecks::EditMarkedTitles(list, {}, {}, 0);
    EXPECT_EQ(titles(list), (QStringList{"x.avi", "y.avi", "z.avi"}));

    list.setMultiSelect(true);
    list.enterCell(1, M::ColTitle);
    list.click();
    list.enterCell(3, M::ColTitle);
    list.click();
    MovieChecks::EditMarkedTitles(list, {}, {}, -1);
    EXPECT_EQ(titles(list), (QStringList{"x", "y.avi", "z"}));
    EXPECT_EQ(list.markedRows(), (QList<int>{1, 3}));
    EXPECT_FALSE(list.ListBusy());
    EXPECT_EQ(list.titleBoxText(), QStringLiteral("z"));
}

TEST(EditMarkedTitles, TypedTitleIsNotLost) {
    M list;
    load(list, {"a_b", "c_d"});
    list.enterCell(1, M::ColTitle);
    list.click();
    list.setTitleBoxText(QStringLiteral("e_f"));
    MovieChecks::EditMarkedTitles(list, QStringLiteral("_"), QStringLiteral("-"), 4);
    EXPECT_EQ(titles(list), (QStringList{"e-f", "c_d"}));
}

} // namespace
