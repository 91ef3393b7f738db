#include "DiscBuild.h"
#include "DiscContract.h"
#include "DiscPage.h"
#include "InfoText.h"
#include "MenuData.h"
#include "PartFile.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

using TestSupport::readBytes;

namespace {

const QString kDefDir = QStringLiteral("Trip");

// A project folder as the editor leaves it: the settings, the movie table, and per movie its
// main picture and part file where a test gives them.
struct Project {
    Project() { QDir().mkpath(dir.file(Disc::dataFolder())); }

    QString path() const { return dir.path() + QLatin1Char('/'); }
    QString data(const QString& name) const {
        return dir.file(Disc::dataFolder() + QLatin1Char('/') + name);
    }

    void save(const QString& menuTitle, QList<MovieRecord> movies) const {
        MenuSettings settings = MenuData::startValues();
        settings.menuTitle = menuTitle;
        ASSERT_TRUE(MenuData::SaveProject(path(), settings, movies).ok);
        Disc::writeTitleKeys(DiscFolder(path(), QString()), menuTitle,
                             QString::number(movies.size()), &kDefDir);
    }
    void picture(const QString& name, QSize size) const {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(data(name), "JPEG"));
    }
    void mainPicture(int movie, QSize size = {160, 120}) const {
        picture(Disc::mainPicture(kDefDir, movie), size);
    }
    void parts(int movie, const QList<PartRecord>& parts) const {
        ASSERT_TRUE(PartFile::writeFile(data(Disc::partFile(movie)), parts).ok);
    }
    QString page(const DiscPage::Spelling& spelling = {}) const {
        return QString::fromUtf8(
            DiscPage::html(path(), spelling ? spelling : DiscPage::projectSpelling(path())));
    }

    TestSupport::TempFolder dir;
};

MovieRecord movie(const QString& title, const QString& discPath, float time = 90) {
    MovieRecord r;
    r.title = title;
    r.discPath = discPath;
    r.time = time;
    r.size = QStringLiteral("320ｘ240");
    return r;
}

// The entries of the movies, in their order.
QStringList articles(const QString& html) {
    QStringList out;
    static const QRegularExpression article(QStringLiteral("<article[^>]*>.*?</article>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    for (auto it = article.globalMatch(html); it.hasNext();)
        out << it.next().captured(0);
    return out;
}

// Every value of the attribute `name` in the text, in order.
QStringList attributes(const QString& html, const QString& name) {
    QStringList out;
    const QRegularExpression attribute(QStringLiteral("\\s") + name +
                                       QStringLiteral("=\"([^\"]*)\""));
    for (auto it = attribute.globalMatch(html); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

// The text of the elements of class `cls`, in order.
QStringList texts(const QString& html, const QString& cls) {
    QStringList out;
    const QRegularExpression element(QStringLiteral("class=\"") + cls +
                                     QStringLiteral("\"[^>]*>([^<]*)<"));
    for (auto it = element.globalMatch(html); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

TEST(DiscPage, IsAUtf8PageWithTheMenuAndEveryMovie) {
    Project p;
    p.save(QStringLiteral("夏の旅"),
           {movie(QStringLiteral("海"), QStringLiteral("movie\\sea.mp4"), 5025.9f),
            movie(QStringLiteral("山"), QStringLiteral("movie\\mountain.mp4"), 59)});
    const QByteArray bytes = DiscPage::html(p.path(), DiscPage::projectSpelling(p.path()));
    ASSERT_TRUE(bytes.startsWith("<!DOCTYPE html>\n"));
    EXPECT_TRUE(bytes.contains("<meta charset=\"utf-8\">"));
    EXPECT_TRUE(bytes.contains("<h1>" + QStringLiteral("夏の旅").toUtf8() + "</h1>"));
    EXPECT_TRUE(bytes.contains("<title>" + QStringLiteral("夏の旅").toUtf8() + "</title>"));
    // Nothing the page loads from elsewhere: no module, no outside script or style.
    EXPECT_FALSE(bytes.contains("http:"));
    EXPECT_FALSE(bytes.contains("https:"));
    EXPECT_FALSE(bytes.contains("<link"));
    EXPECT_FALSE(bytes.contains("src=\"/"));

    const QStringList entries = articles(QString::fromUtf8(bytes));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries[0].contains(QStringLiteral("<h2><a href=\"movie/sea.mp4\"")));
    EXPECT_EQ(texts(entries[0], QStringLiteral("duration")),
              QStringList{QStringLiteral("再生時間 1:23:45")});
    EXPECT_EQ(texts(entries[1], QStringLiteral("duration")),
              QStringList{QStringLiteral("再生時間 00:59")});
}

TEST(DiscPage, ProjectTextShowsAsTypedAndRunsNothing) {
    Project p;
    p.save(QStringLiteral("<script>alert(1)</script>"),
           {movie(QStringLiteral("<img src=x onerror=alert(1)>"), QStringLiteral("a.mp4")),
            movie(QStringLiteral("\"&'"), QStringLiteral("b.mp4"))});
    p.mainPicture(2);
    p.picture(QStringLiteral("p.jpg"), {121, 91});
    p.parts(1, {{QStringLiteral("</li><script>x()</script>"), 3, QStringLiteral("p.jpg")}});
    const QString html = p.page();

    // One script, the page's own; no element from a title.
    EXPECT_EQ(html.count(QStringLiteral("<script")), 1);
    EXPECT_FALSE(html.contains(QStringLiteral("<img src=x")));
    EXPECT_TRUE(
        html.contains(QStringLiteral("<title>&lt;script&gt;alert(1)&lt;/script&gt;</title>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<h1>&lt;script&gt;alert(1)&lt;/script&gt;</h1>")));
    const QStringList entries = articles(html);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries[0].contains(QStringLiteral("&lt;img src=x onerror=alert(1)&gt;</a></h2>")));
    EXPECT_EQ(texts(entries[0], QStringLiteral("part-title")),
              QStringList{QStringLiteral("&lt;/li&gt;&lt;script&gt;x()&lt;/script&gt;")});
    EXPECT_TRUE(entries[1].contains(QStringLiteral(">&quot;&amp;&#39;</a></h2>")));
    // In attributes too: the picture's text and the player's name.
    EXPECT_TRUE(entries[1].contains(QStringLiteral("alt=\"&quot;&amp;&#39;\"")));
    EXPECT_TRUE(entries[1].contains(QStringLiteral("aria-label=\"&quot;&amp;&#39;\"")));
    // No handler attributes at all: the script listens on the document.
    EXPECT_FALSE(
        QRegularExpression(QStringLiteral("<[a-z0-9]+(\\s+[a-z-]+(=\"[^\"]*\")?)*\\s+on[a-z]+="))
            .match(html)
            .hasMatch());
}

struct LinkCase {
    const char* label;
    const char* discPath; // column 4
    const char* href;     // the link on the page
    bool inPlace;         // played in a <video> on the page
};

class DiscPageLinks : public testing::TestWithParam<LinkCase> {};

TEST_P(DiscPageLinks, LinkTheVideoPercentEncoded) {
    const LinkCase& c = GetParam();
    Project p;
    p.save(QStringLiteral("メニュー"),
           {movie(QStringLiteral("動画"), QString::fromUtf8(c.discPath))});
    p.picture(QStringLiteral("p.jpg"), {121, 91});
    p.parts(1, {{QStringLiteral("一"), 0, QStringLiteral("p.jpg")},
                {QStringLiteral("二"), 12.5f, QStringLiteral("p.jpg")}});
    const QStringList entries = articles(p.page());
    ASSERT_EQ(entries.size(), 1);
    const QString href = QString::fromUtf8(c.href);
    // The title and each part link the file; a part's link carries its time.
    EXPECT_EQ(attributes(entries[0], QStringLiteral("href")),
              (QStringList{href, href + QStringLiteral("#t=0"), href + QStringLiteral("#t=12.5")}));
    EXPECT_EQ(entries[0].contains(QStringLiteral("<video id=\"video1\" src=\"") + href + '"'),
              c.inPlace);
    EXPECT_EQ(attributes(entries[0], QStringLiteral("data-time")),
              c.inPlace
                  ? (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("12.5")})
                  : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DiscPageLinks,
    testing::Values(
        LinkCase{"japanese", "movie\\日本語の動画.mp4",
                 "movie/%E6%97%A5%E6%9C%AC%E8%AA%9E%E3%81%AE%E5%8B%95%E7%94%BB.mp4", true},
        LinkCase{"reserved", "\\my clips\\a#1 100%.WebM", "my%20clips/a%231%20100%25.WebM", true},
        LinkCase{"punctuation", "v1;x=2&y.m4v", "v1%3Bx%3D2%26y.m4v", true},
        LinkCase{"avi", "clips\\trip.avi", "clips/trip.avi", false},
        LinkCase{"mpeg", "trip.mpg", "trip.mpg", false}),
    [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.label); });

struct NoVideoCase {
    const char* label;
    const char* discPath;
};

class DiscPageNoVideo : public testing::TestWithParam<NoVideoCase> {};

TEST_P(DiscPageNoVideo, ShowsTheTitleWithoutLinkOrPlayer) {
    Project p;
    p.save(QStringLiteral("メニュー"),
           {movie(QStringLiteral("残る"), QStringLiteral("kept.mp4")),
            movie(QStringLiteral("置かない"), QString::fromUtf8(GetParam().discPath))});
    p.mainPicture(2);
    p.picture(QStringLiteral("p.jpg"), {121, 91});
    p.parts(2, {{QStringLiteral("一"), 30, QStringLiteral("p.jpg")}});
    const QStringList entries = articles(p.page());
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries[0].contains(QStringLiteral("<video")));
    const QString& e = entries[1];
    EXPECT_TRUE(e.contains(QStringLiteral("<h2>置かない</h2>")));
    EXPECT_FALSE(e.contains(QStringLiteral("<a ")));
    EXPECT_FALSE(e.contains(QStringLiteral("<video")));
    EXPECT_FALSE(e.contains(QStringLiteral("data-video")));
    // Its pictures and parts are still shown.
    EXPECT_EQ(attributes(e, QStringLiteral("src")),
              (QStringList{QStringLiteral("data/Trip2.jpg"), QStringLiteral("data/p.jpg")}));
    EXPECT_EQ(texts(e, QStringLiteral("part-time")), QStringList{QStringLiteral("00:30")});
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DiscPageNoVideo,
    testing::Values(NoVideoCase{"empty", ""}, NoVideoCase{"parent", "..\\outside.mp4"},
                    NoVideoCase{"drive", "C:\\videos\\a.mp4"}, NoVideoCase{"folder", "movie\\"}),
    [](const testing::TestParamInfo<NoVideoCase>& info) { return std::string(info.param.label); });

TEST(DiscPage, PartsShowTheirPicturesAndTimesAsThePlayerOffersThem) {
    Project p;
    p.save(QStringLiteral("メニュー"),
           {movie(QStringLiteral("旅"), QStringLiteral("trip.mp4"), 4000)});
    p.mainPicture(1, {160, 120});
    p.picture(QStringLiteral("part1-1.jpg"), {121, 91});
    p.picture(QStringLiteral("PART1-2.JPG"), {121, 91});
    QFile(p.data(QStringLiteral("broken.jpg"))).open(QIODevice::WriteOnly); // empty: no picture
    p.parts(1, {{QStringLiteral("始まり"), 0, QStringLiteral("part1-1.jpg")},
                {QStringLiteral("中盤"), 75.5f, QStringLiteral("part1-2.jpg")}, // another case
                {QString(), 3725.25f, QString()},     // a time only: offered without picture
                {QStringLiteral("空"), 0, QString()}, // neither: not offered
                {QStringLiteral("壊れた"), 10, QStringLiteral("broken.jpg")}});
    const QStringList entries = articles(p.page());
    ASSERT_EQ(entries.size(), 1);
    const QString& e = entries[0];
    EXPECT_EQ(e.count(QStringLiteral("<li>")), 4);
    EXPECT_EQ(texts(e, QStringLiteral("part-title")),
              (QStringList{QStringLiteral("始まり"), QStringLiteral("中盤"),
                           QStringLiteral("パート3"), QStringLiteral("壊れた")}));
    EXPECT_EQ(texts(e, QStringLiteral("part-time")),
              (QStringList{QStringLiteral("00:00"), QStringLiteral("01:15"),
                           QStringLiteral("1:02:05"), QStringLiteral("00:10")}));
    EXPECT_EQ(
        attributes(e, QStringLiteral("data-time")),
        (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                     QStringLiteral("75.5"), QStringLiteral("3725.25"), QStringLiteral("10")}));
    // Pictures at their size, named as the folder holds them; none for a file that is no picture.
    EXPECT_EQ(
        attributes(e, QStringLiteral("src")),
        (QStringList{QStringLiteral("data/Trip1.jpg"), QStringLiteral("trip.mp4"),
                     QStringLiteral("data/part1-1.jpg"), QStringLiteral("data/PART1-2.JPG")}));
    EXPECT_EQ(attributes(e, QStringLiteral("width")),
              (QStringList{QStringLiteral("160"), QStringLiteral("320"), QStringLiteral("121"),
                           QStringLiteral("121")}));
    EXPECT_EQ(attributes(e, QStringLiteral("height")),
              (QStringList{QStringLiteral("120"), QStringLiteral("240"), QStringLiteral("91"),
                           QStringLiteral("91")}));
}

TEST(DiscPage, EveryPathGoesThroughTheSpelling) {
    Project p;
    p.save(QStringLiteral("メニュー"),
           {movie(QStringLiteral("一"), QStringLiteral("movie\\clip.mp4")),
            movie(QStringLiteral("二"), QStringLiteral("movie\\left.mp4"))});
    p.mainPicture(1);
    p.mainPicture(2);
    p.picture(QStringLiteral("a.jpg"), {121, 91});
    p.picture(QStringLiteral("b.jpg"), {121, 91});
    p.parts(1, {{QStringLiteral("a"), 1, QStringLiteral("a.jpg")},
                {QStringLiteral("b"), 2, QStringLiteral("b.jpg")}});
    // The disc holds every name in capitals, but neither the second movie nor b.jpg.
    QStringList asked;
    const QString html = p.page([&](const QString& relative) {
        asked << relative;
        if (relative.endsWith(QLatin1String("left.mp4")) ||
            relative.endsWith(QLatin1String("b.jpg")))
            return QString();
        return relative.toUpper();
    });
    asked.removeDuplicates();
    EXPECT_EQ(asked,
              (QStringList{QStringLiteral("movie/clip.mp4"), QStringLiteral("data/Trip1.jpg"),
                           QStringLiteral("data/a.jpg"), QStringLiteral("data/b.jpg"),
                           QStringLiteral("movie/left.mp4"), QStringLiteral("data/Trip2.jpg")}));
    const QStringList entries = articles(html);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(attributes(entries[0], QStringLiteral("src")),
              (QStringList{QStringLiteral("DATA/TRIP1.JPG"), QStringLiteral("MOVIE/CLIP.MP4"),
                           QStringLiteral("DATA/A.JPG")}));
    EXPECT_EQ(attributes(entries[0], QStringLiteral("href")).constFirst(),
              QStringLiteral("MOVIE/CLIP.MP4"));
    EXPECT_EQ(texts(entries[0], QStringLiteral("part-title")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(entries[1].contains(QStringLiteral("<h2>二</h2>")));
    EXPECT_FALSE(entries[1].contains(QStringLiteral("<a ")));
}

TEST(DiscPage, ProjectSpellingIsTheFoldersOwn) {
    Project p;
    TestSupport::TempFolder outside;
    ASSERT_TRUE(QDir().mkpath(p.dir.file(QStringLiteral("Movie"))));
    ASSERT_TRUE(TestSupport::writeBytes(p.dir.file(QStringLiteral("Movie/Clip.MP4")), "video"));
    ASSERT_TRUE(QFile::link(outside.path(), p.dir.file(QStringLiteral("out"))));
    const DiscPage::Spelling spelled = DiscPage::projectSpelling(p.path());
    EXPECT_EQ(spelled(QStringLiteral("movie/clip.mp4")), QStringLiteral("Movie/Clip.MP4"));
    EXPECT_EQ(spelled(QStringLiteral("MOVIE/new.mp4")), QStringLiteral("Movie/new.mp4"));
    EXPECT_EQ(spelled(QStringLiteral("新しい/動画.mp4")), QStringLiteral("新しい/動画.mp4"));
    EXPECT_EQ(spelled(QStringLiteral("../x.mp4")), QString());
    EXPECT_EQ(spelled(QStringLiteral("/etc/passwd")), QString());
    EXPECT_EQ(spelled(QStringLiteral("out/x.mp4")), QString());
}

// The disc folder build writes the page at the disc root, or says that it could not.
TEST(DiscPage, DiscBuildWritesThePage) {
    Project p;
    p.save(QStringLiteral("メニュー"),
           {movie(QStringLiteral("海"), QStringLiteral("movie\\sea.mp4"))});
    DiscBuildInput in;
    in.projectPath = p.path();
    in.appDir = p.dir.file(QStringLiteral("no-program-folder"));
    DiscBuild build(in);
    build.layOut();
    const QString page = p.dir.file(Disc::pageFile());
    EXPECT_EQ(readBytes(page), DiscPage::html(p.path(), DiscPage::projectSpelling(p.path())));
    EXPECT_TRUE(build.report().done.contains(QStringLiteral("index.html を書き込みました。")));

    // A folder in its place cannot be replaced.
    ASSERT_TRUE(QFile::remove(page));
    ASSERT_TRUE(QDir().mkdir(page));
    DiscBuild again(in);
    again.layOut();
    const QStringList failures = again.report().failures.filter(QStringLiteral("index.html"));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith(QStringLiteral("index.html を書き込めませんでした")));
}

} // namespace

// The page shows what the player shows beside the list: each movie's text, the web address
// and the codec rows; a movie whose file the disc does not hold says so, apart from one the
// browser cannot play.
TEST(DiscPage, TextsWebAddressCodecsAndMissingFilesAsInThePlayer) {
    Project p;
    p.save(QStringLiteral("メニュー"),
           {movie(QStringLiteral("一"), QStringLiteral("movie\\a.mp4")),
            movie(QStringLiteral("二"), QStringLiteral("movie\\b.avi")),
            movie(QStringLiteral("三"), QStringLiteral("movie\\c.mp4"))});
    ASSERT_TRUE(
        InfoText::write(p.data(Disc::infoTextFile(1)), QStringLiteral("海辺の一日\n<撮影> 2004年"))
            .ok);
    QDir().mkpath(p.dir.file(QStringLiteral("codec")));
    QFile setup(p.dir.file(QStringLiteral("codec/setup.exe")));
    ASSERT_TRUE(setup.open(QIODevice::WriteOnly));
    setup.close();
    const DiscFolder folder(p.path(), QString());
    Disc::SettingsWrite settings(folder);
    settings.url(QStringLiteral("https://example.com/旅"));
    settings.codecRow(0, QStringLiteral("Xvid"), QStringLiteral("codec\\setup.exe"));
    settings.codecRow(2, QStringLiteral("DivX"), QStringLiteral("codec\\missing.exe"));
    ASSERT_TRUE(settings.save());

    const QString page = p.page();
    const QStringList entries = articles(page);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(texts(entries[0], QStringLiteral("info")),
              QStringList{QStringLiteral("海辺の一日\n&lt;撮影&gt; 2004年")});
    EXPECT_TRUE(texts(entries[1], QStringLiteral("info")).isEmpty());
    // Not a browser's format: linked, with no player, and not said to be missing.
    EXPECT_TRUE(entries[1].contains(QStringLiteral("href=\"movie/b.avi\"")));
    EXPECT_FALSE(entries[1].contains(QStringLiteral("<video")));
    EXPECT_TRUE(texts(entries[1], QStringLiteral("missing")).isEmpty());

    const QString header = page.left(page.indexOf(QStringLiteral("<main>")));
    EXPECT_TRUE(header.contains(QStringLiteral("href=\"https://example.com/%E6%97%85\"")))
        << header.toStdString();
    EXPECT_TRUE(header.contains(QStringLiteral("Codec <a href=\"codec/setup.exe\">Xvid</a>")));
    EXPECT_TRUE(header.contains(QStringLiteral("Codec DivX</li>")));

    // Left off the disc: not linked either.
    const QString offDisc = p.page([&](const QString& relative) {
        return relative.startsWith(QLatin1String("movie/a"))
                   ? QString()
                   : DiscPage::projectSpelling(p.path())(relative);
    });
    const QStringList shown = articles(offDisc);
    ASSERT_EQ(shown.size(), 3);
    EXPECT_FALSE(shown[0].contains(QStringLiteral("<a href=\"movie/a")));
    EXPECT_EQ(texts(shown[0], QStringLiteral("missing")),
              QStringList{QStringLiteral("ファイルがありません")});
}
