// What a screen reader on the desktop reads of the movie list's value labels: the capacity
// figures, the file count and the hint, through AT-SPI on an X display and a session bus of
// the test's own.
#include "AtSpiReader.h"
#include "ListFixture.h"
#include "MovieListModel.h"
#include "MovieListPanel.h"
#include "TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The object the reader found with this description, empty fields when there is none.
QStringList described(const QList<QStringList>& objects, const QString& description) {
    const auto it = std::find_if(objects.begin(), objects.end(),
                                 [&](const QStringList& f) { return f[1] == description; });
    return it == objects.end() ? QStringList(4) : *it;
}

} // namespace

TEST(AtSpi, AScreenReaderReadsTheCapacityTheFileCountAndTheHint) {
    if (const QString why = AtSpiReader::unavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();

    // Two movies of a tenth of the 650 MB CD each: 20 % used.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QList<MovieRecord> records = ListFixture::recordsTitled({"A", "B"});
    for (int i = 1; i <= 2; ++i) {
        records[i].source = dir.filePath(QStringLiteral("movie%1.avi").arg(i));
        QFile file(records[i].source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(68198400));
    }
    MovieListPanel panel;
    panel.resize(1100, 760);
    panel.loadRecords(records, 2);
    panel.sidePanel()->setCurrentIndex(1); // "Disk"
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QTest::mouseClick(panel.checkButton(), Qt::LeftButton);
    ASSERT_EQ(panel.percentLabel()->text(), QStringLiteral("20%"));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(panel.rowBarButton(MovieListModel::Sort), &enter);

    QString out;
    const QList<QStringList> objects = AtSpiReader::read(&out);
    if (out.startsWith(QStringLiteral("exit 77")))
        GTEST_SKIP() << out.toStdString();
    ASSERT_FALSE(objects.isEmpty()) << out.toStdString();
    // A label is read by its name (it has no text of its own on the bus); the field by both.
    const struct {
        const char* description;
        const char* seen; // role, name and text, as the reader writes them
    } values[] = {
        {"使用率", "label\t20%\t"},
        {"使用済残量", "label\t130 MB / 520 MB\t"},
        {"ファイル数", "text\t2\t2"},
        {"ヒント", "label\tソート\t"},
    };
    for (const auto& value : values) {
        QStringList found = described(objects, QString::fromUtf8(value.description));
        found.removeAt(1);
        EXPECT_EQ(found.join(QLatin1Char('\t')).toStdString(), value.seen)
            << value.description << "\n"
            << out.toStdString();
    }
}
