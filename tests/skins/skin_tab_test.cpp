#include "DiscIcon.h"
#include "EditorApp.h"
#include "FileUtil.h"
#include "Form1.h"
#include "NewProject.h"
#include "Open2.h"
#include "ProjectCatalog.h"
#include "SkinEditor.h"
#include "SkinFixture.h"
#include "SkinTab.h"
#include "TextCodec.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using TestSupport::readBytes;

// The skin sets the build made for the program folder.
QString builtSkins() {
    return QString::fromLocal8Bit(qgetenv("BEXEL_APPDIR")) + QStringLiteral("/Skin");
}

bool haveBuiltSkins() {
    return QFileInfo::exists(builtSkins() + QStringLiteral("/ORVO/Skin.dat"));
}

TEST(SkinTab, TheBuiltInSetIsChosenRecalledReplacedAndSaved) {
    SkinFixture f;
    if (!haveBuiltSkins())
        GTEST_SKIP() << "the build drew no skin sets (ImageMagick is missing)";
    QDir(f.ctx.AppDir + QStringLiteral("Skin")).removeRecursively();
    ASSERT_TRUE(FileUtil::CopyTree(builtSkins(), f.ctx.AppDir));
    SkinTab tab(f.ctx);
    tab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    QComboBox* sets = tab.Combo3(1);
    EXPECT_EQ(sets->count(), 3);
    EXPECT_EQ(sets->itemText(0), QStringLiteral("ORVO"));
    EXPECT_EQ(sets->currentIndex(), -1);

    sets->setFocus();
    QTest::keyClick(sets, Qt::Key_Down);
    ASSERT_EQ(tab.editor()->skinDir(), f.ctx.AppDir + QStringLiteral("Skin/ORVO/"));
    ASSERT_EQ(tab.List1()->count(), 3);
    EXPECT_EQ(tab.List1()->item(0)->text(), QStringLiteral("フィルム（上）"));
    EXPECT_EQ(tab.List1()->item(2)->text(), QStringLiteral("スプラッシュ"));
    ASSERT_EQ(tab.Combo3(2)->count(), 1);
    EXPECT_EQ(tab.Combo3(2)->itemText(0), QStringLiteral("標準"));

    // Recalling the standard variation puts the film strip and the splash into the work copy.
    QTest::keyClick(tab.Combo3(2), Qt::Key_Down);
    EXPECT_EQ(f.workFiles(), (QStringList{"Film", "Main"}));

    // A double click replaces the film strip: both strips of the preview show it.
    f.chosen = SkinFixture::picture(f.tmp.file(QStringLiteral("pick/red.bmp")), Qt::red);
    const QRect first = tab.List1()->visualItemRect(tab.List1()->item(0));
    QTest::mouseClick(tab.List1()->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(tab.List1()->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(f.asked, 1);
    EXPECT_EQ(tab.List1()->currentRow(), 0);
    EXPECT_EQ(readBytes(f.workFile(QStringLiteral("Film"))), readBytes(f.chosen));
    const QImage shown = tab.Picture5()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(100, 20), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(400, 340), QColor(Qt::red));

    // Selecting the splash shows it over the page.
    const QRect splash = tab.List1()->visualItemRect(tab.List1()->item(2));
    QTest::mouseClick(tab.List1()->viewport(), Qt::LeftButton, {}, splash.center());
    EXPECT_TRUE(tab.editor()->spriteVisible());
    EXPECT_EQ(tab.editor()->spriteRect(), QRect(56, 42, 320, 240));

    // A name typed into the variation box is saved with "保存", into the user's copy of the set;
    // the set's own list stays as the build made it.
    const QByteArray setSaves = readBytes(f.skinFile(QStringLiteral("Save.dat")));
    tab.Combo3(2)->setEditText(QStringLiteral("旅行"));
    QTest::mouseClick(tab.Command7(), Qt::LeftButton);
    EXPECT_EQ(readBytes(f.userFile(QStringLiteral("Save.dat"))),
              TextCodec::toCp932(QStringLiteral("旅行\r\n")));
    EXPECT_EQ(readBytes(f.skinFile(QStringLiteral("Save.dat"))), setSaves);
    EXPECT_EQ(readBytes(f.userFile(QStringLiteral("旅行/Film"))), readBytes(f.chosen));
    EXPECT_TRUE(QFileInfo::exists(f.userFile(QStringLiteral("旅行/Main"))));
    EXPECT_FALSE(QFileInfo::exists(f.skinFile(QStringLiteral("旅行"))));
    EXPECT_EQ(tab.Combo3(2)->count(), 2);
    EXPECT_EQ(tab.Combo3(2)->currentText(), QStringLiteral("旅行"));
    EXPECT_TRUE(f.messages.shown().isEmpty());
}

TEST(SkinTab, TheMainWindowCarriesBothTabsAndDropsTheWorkCopyOnClosing) {
    TestSupport::TempFolder tmp;
    TestSupport::ScriptedMessages messages;
    QDir(tmp.path()).mkdir(QStringLiteral("Title"));
    TestSupport::writeBytes(tmp.file(ProjectCatalog::portableMarker()), {});
    if (!haveBuiltSkins())
        GTEST_SKIP() << "the build drew no skin sets (ImageMagick is missing)";
    ASSERT_TRUE(FileUtil::CopyTree(builtSkins(), tmp.path()));
    EditorApp app(tmp.path());
    app.start();
    Form1* main =
        TestSupport::createAndOpenProject(app, QStringLiteral("旅"), QStringLiteral("Trip"));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->SSTab1()->tabText(3), QStringLiteral("スキン"));
    EXPECT_EQ(main->SSTab1()->widget(3), main->skinTab());

    SkinEditor* skins = main->skinTab()->editor();
    skins->Load(QStringLiteral("ORVO"));
    skins->Recall(QStringLiteral("標準"));
    const QString work = app.context().TempDir + QStringLiteral("Skin");
    EXPECT_TRUE(QFileInfo::exists(work + QStringLiteral("/Main")));

    const QString icon = tmp.file(QStringLiteral("menu.ico"));
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(icon, "ICO"));
    clsFile::setChooser([&](QWidget*, const FileDialogRequest&) { return icon; });
    main->SSTab1()->setCurrentIndex(4);
    QTest::mouseClick(main->Image2(), Qt::LeftButton);
    clsFile::setChooser(nullptr);
    EXPECT_EQ(main->iconLabel()->text(), QStringLiteral("menu.ico"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(main->iconLabel())->text(QAccessible::Name),
              QStringLiteral("menu.ico"));
    EXPECT_TRUE(QFileInfo::exists(app.context().ProjectPath + QStringLiteral("menu.ico")));

    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join('|').toStdString();

    messages.answer({MsgAnswer::No}); // in case the window asks to save first
    main->close();
    EXPECT_FALSE(QFileInfo::exists(work));
    EXPECT_TRUE(QFileInfo::exists(tmp.file(QStringLiteral("Skin/ORVO/Skin.dat"))));
}

} // namespace
