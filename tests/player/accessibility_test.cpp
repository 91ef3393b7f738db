// What a screen reader reads of the menu: a label that shows a value has that value as its
// name, says what it is in its description and announces a change. Once in-process through
// QAccessible, once through AT-SPI as a screen reader on the desktop sees it.
#include "AtSpiReader.h"
#include "MenuFixture.h"
#include "MenuWindow.h"
#include "Orvo.h"
#include "PictureBox.h"
#include "TestDisc.h"

#include <QAccessible>
#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

QList<QObject*> g_renamed;
void recordNameChanges(QAccessibleEvent* event) {
    if (event->type() == QAccessible::NameChanged)
        g_renamed << event->object();
}

// A 20-movie disc with codec names, an information text and a part for movie 1.
struct Menu {
    Menu() {
        disc.writeSettings(20, QStringLiteral("Trip"),
                           QStringLiteral("[Codec]\r\nCodec0=Xvid\r\nCodec2=DivX\r\n"));
        disc.writeMovieTable(TestDisc::movies(20));
        disc.writeThumbnails(QStringLiteral("Trip"), 1, 20);
        disc.writeParts(1, {{QStringLiteral("序章"), 65.0f, QStringLiteral("Trip2.jpg")}});
        TestSupport::writeText(disc.dataFile(QStringLiteral("data1.txt")),
                               QStringLiteral("海辺の一日\r\n撮影 2004年\r\n"));
        MenuWindow::Options options;
        options.preview = false;
        orvo = std::make_unique<Orvo>(disc.root(), QString(), nullptr, options);
        orvo->start();
    }
    MenuWindow& w() { return *orvo->menu(); }

    TestDisc disc;
    std::unique_ptr<Orvo> orvo;
};

QString name(QObject* o) {
    return QAccessible::queryAccessibleInterface(o)->text(QAccessible::Name);
}
QString description(QObject* o) {
    return QAccessible::queryAccessibleInterface(o)->text(QAccessible::Description);
}

} // namespace

TEST(Accessibility, LabelsThatShowAValueReadTheValue) {
    Menu m;
    MenuWindow& w = m.w();
    EXPECT_EQ(name(w.counter()), QStringLiteral("1/20"));
    EXPECT_EQ(description(w.counter()), QStringLiteral("選択中の動画"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w.counter())->role(), QAccessible::StaticText);
    w.toolbarAction(1)->trigger(); // down
    EXPECT_EQ(name(w.counter()), QStringLiteral("2/20"));

    w.tabs()->setCurrentIndex(MenuWindow::InfoTab);
    w.menu().gridClicked(1);
    EXPECT_EQ(name(w.infoLabel()), QStringLiteral("海辺の一日\n撮影 2004年"));
    EXPECT_EQ(description(w.infoLabel()), QStringLiteral("Infomation"));

    const struct {
        int j;
        QString text;
    } codecs[] = {{0, QStringLiteral("Xvid")}, {1, QString()}, {2, QStringLiteral("DivX")}};
    for (const auto& c : codecs) {
        EXPECT_EQ(name(w.codecLabel(c.j)), c.text) << c.j;
        EXPECT_EQ(description(w.codecLabel(c.j)), QStringLiteral("コーデック %1").arg(c.j + 1));
    }

    w.menu().pointerOverPart(0);
    EXPECT_EQ(name(w.partTitleLabel()), QStringLiteral("序章"));
    EXPECT_EQ(name(w.partTimeLabel()), QStringLiteral("01:05"));
    EXPECT_EQ(description(w.partTitleLabel()), QStringLiteral("パートのタイトル"));
    EXPECT_EQ(description(w.partTimeLabel()), QStringLiteral("パートの時間"));
}

// What a screen reader says of the menu's controls is in the window's language; only the
// names the window itself shows in English stay so.
TEST(Accessibility, TheMenuNamesItsControlsInJapanese) {
    Menu m;
    QStringList shownInEnglish = {QStringLiteral("Orvo"), QStringLiteral("Infomation"),
                                  QStringLiteral("Codec"), QStringLiteral("Install")};
    // And what the disc says: the movies' titles, the codecs' names.
    for (const MovieRecord& movie : m.orvo->state().movies)
        shownInEnglish << movie.title;
    shownInEnglish << QStringLiteral("Xvid") << QStringLiteral("DivX");
    const QRegularExpression english(QStringLiteral("^[A-Za-z][A-Za-z %0-9]*$"));
    QStringList found;
    QList<QWidget*> widgets = m.w().findChildren<QWidget*>();
    widgets << &m.w();
    for (QWidget* widget : widgets)
        // The tab bar's scroll buttons are Qt's, named in Qt's translations.
        if (!qobject_cast<QTabBar*>(widget->parentWidget()))
            for (const QString& text : {widget->accessibleName(), widget->accessibleDescription()})
                if (english.match(text).hasMatch() && !shownInEnglish.contains(text))
                    found << text;
    EXPECT_TRUE(found.isEmpty()) << found.join(QStringLiteral(", ")).toStdString();
}

TEST(Accessibility, ActionButtonsAreButtonsAScreenReaderCanPress) {
    RecordingDesktop desktop;
    TestDisc disc;
    disc.writeSettings(2, QStringLiteral("Trip"),
                       QStringLiteral("[Setting]\r\nurl=http://example.com/\r\n"));
    disc.writeMovieTable(TestDisc::movies(2));
    MenuWindow::Options options;
    options.preview = false;
    options.desktop = &desktop;
    Orvo orvo(disc.root(), QString(), nullptr, options);
    orvo.start();
    MenuWindow& w = *orvo.menu();
    for (int k = 0; k < 4; ++k) {
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(w.actionButton(k));
        EXPECT_EQ(button->role(), QAccessible::Button) << k;
        EXPECT_EQ(button->text(QAccessible::Name), w.actionButton(k)->toolTip()) << k;
    }
    QAccessibleInterface* web =
        QAccessible::queryAccessibleInterface(w.actionButton(MenuWindow::WebButton));
    ASSERT_NE(web->actionInterface(), nullptr);
    web->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(desktop.urls, QList<QUrl>({QUrl(QStringLiteral("http://example.com/"))}));
}

namespace {

bool has(const QList<QStringList>& objects, const QString& description, const QString& name) {
    return std::any_of(objects.begin(), objects.end(),
                       [&](const QStringList& f) { return f[1] == description && f[2] == name; });
}

} // namespace

TEST(AtSpi, AScreenReaderReadsTheCounterAndTheInformationText) {
    if (const QString why = AtSpiReader::unavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();

    Menu m;
    MenuWindow& w = m.w();
    w.tabs()->setCurrentIndex(MenuWindow::InfoTab);
    w.menu().gridClicked(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    QString out;
    QList<QStringList> objects = AtSpiReader::read(&out);
    if (out.startsWith(QStringLiteral("exit 77")))
        GTEST_SKIP() << out.toStdString();
    ASSERT_FALSE(objects.isEmpty()) << out.toStdString();
    EXPECT_TRUE(has(objects, QStringLiteral("選択中の動画"), QStringLiteral("1/20")))
        << out.toStdString();
    // Line breaks come written as \n.
    EXPECT_TRUE(
        has(objects, QStringLiteral("Infomation"), QStringLiteral("海辺の一日\\n撮影 2004年")))
        << out.toStdString();

    // A new value is announced, and read.
    ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000));
    g_renamed.clear();
    const QAccessible::UpdateHandler previous =
        QAccessible::installUpdateHandler(recordNameChanges);
    w.toolbarAction(1)->trigger(); // down
    QAccessible::installUpdateHandler(previous);
    EXPECT_TRUE(g_renamed.contains(w.counter()));
    objects = AtSpiReader::read(&out);
    EXPECT_TRUE(has(objects, QStringLiteral("選択中の動画"), QStringLiteral("2/20")))
        << out.toStdString();
}
