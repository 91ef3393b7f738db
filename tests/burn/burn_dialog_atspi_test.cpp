// What a screen reader on the desktop reads of the burn dialog: the image, the medium and the
// state by their values, and the controls by their captions, through AT-SPI on an X display
// and a session bus of the test's own.
#include "AtSpiReader.h"
#include "BurnFixtures.h"
#include "DiscBurnDialog.h"
#include "TestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// Role, name and text of the first object found by `match`, tab separated; empty when none.
std::string seen(const QList<QStringList>& objects,
                 const std::function<bool(const QStringList&)>& match) {
    const auto it = std::find_if(objects.begin(), objects.end(), match);
    return it == objects.end()
               ? std::string()
               : QStringList{(*it)[0], (*it)[2], (*it)[3]}.join(QLatin1Char('\t')).toStdString();
}

} // namespace

TEST(AtSpi, AScreenReaderReadsTheBurnDialog) {
    if (const QString why = AtSpiReader::unavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    TestSupport::TempFolder tmp;
    const QString imagePath = tmp.file(QStringLiteral("disc.iso"));
    BurnFixtures::makeImage(imagePath, 500);
    DiscBurnDialog dlg(imagePath, nullptr,
                       {{QStringLiteral("stdio:") + tmp.file(QStringLiteral("out.iso")),
                         QStringLiteral("ファイル")}});
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.burnButton()->isEnabled(); }, 10000));

    QString out;
    const QList<QStringList> objects = AtSpiReader::read(&out);
    if (out.startsWith(QStringLiteral("exit 77")))
        GTEST_SKIP() << out.toStdString();
    ASSERT_FALSE(objects.isEmpty()) << out.toStdString();
    const auto described = [](const char* description) {
        return [d = QString::fromUtf8(description)](const QStringList& f) { return f[1] == d; };
    };
    const auto named = [](const char* role, const char* name) {
        return [r = QString::fromUtf8(role), n = QString::fromUtf8(name)](const QStringList& f) {
            return f[0] == r && f[2] == n;
        };
    };
    EXPECT_EQ(seen(objects, described("イメージ")), "label\tdisc.iso（1.0 MB、500 セクター）\t")
        << out.toStdString();
    EXPECT_EQ(seen(objects, described("ディスク")),
              "label\t" + dlg.mediumLabel()->text().toStdString() + "\t")
        << out.toStdString();
    EXPECT_EQ(seen(objects, described("状態")), "label\t書き込みできます。\t") << out.toStdString();
    for (const auto& [role, name] : {std::pair{"push button", "書き込み"},
                                     {"push button", "閉じる"},
                                     {"push button", "更新"},
                                     // a combo box is read by what it shows, its caption
                                     // beside it
                                     {"label", "ドライブ："},
                                     {"combo box", "最高速"},
                                     {"label", "速度："},
                                     {"check box", "書き込み後に確認する"},
                                     {"progress bar", "進行状況"}})
        EXPECT_FALSE(seen(objects, named(role, name)).empty()) << name << "\n" << out.toStdString();
}
