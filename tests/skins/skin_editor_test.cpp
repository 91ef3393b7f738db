#include "FileUtil.h"
#include "SkinEditor.h"
#include "SkinFixture.h"
#include "SkinTab.h"

#include <QComboBox>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using TestSupport::readBytes;

QColor at(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

TEST(SkinEditor, LoadListsEveryItemButThePageAndPaintsThePage) {
    SkinFixture f;
    SkinEditor editor(f.ctx);
    editor.Load(QStringLiteral("ORVO"));
    EXPECT_EQ(editor.itemNames(),
              (QStringList{QStringLiteral("ロゴ"), QStringLiteral("スプラッシュ")}));
    EXPECT_EQ(editor.recordOf(0), 1);
    EXPECT_EQ(editor.recordOf(1), 2);
    EXPECT_EQ(editor.recordOf(2), -1);
    EXPECT_EQ(at(editor.preview(), 0, 0), QColor(Qt::blue));
    EXPECT_EQ(at(editor.preview(), 511, 383), QColor(Qt::blue));
    EXPECT_FALSE(editor.spriteVisible());
    EXPECT_TRUE(f.workFiles().isEmpty()); // the work copy is not touched
}

TEST(SkinEditor, TheChooserOffersOrvoFirstThenEveryOtherSetFolder) {
    SkinFixture f;
    QDir().mkpath(f.ctx.AppDir + QStringLiteral("Skin/umi"));
    QDir().mkpath(f.ctx.AppDir + QStringLiteral("Skin/SAKURA"));
    TestSupport::writeBytes(f.ctx.AppDir + QStringLiteral("Skin/readme.txt"), "x");
    EXPECT_EQ(SkinEditor(f.ctx).skinSets(), (QStringList{"ORVO", "SAKURA", "umi"}));
}

TEST(SkinEditor, SavingKeepsTheNamesInOrderAndEachOnce) {
    SkinFixture f;
    SkinEditor editor(f.ctx);
    editor.Load(QStringLiteral("ORVO"));
    SkinFixture::picture(f.workFile(QStringLiteral("Logo")), Qt::red);

    ASSERT_TRUE(editor.Save(QStringLiteral("A")));
    EXPECT_EQ(readBytes(f.userFile(QStringLiteral("Save.dat"))), "A\r\n");
    ASSERT_TRUE(editor.Save(QStringLiteral("B")));
    EXPECT_EQ(readBytes(f.userFile(QStringLiteral("Save.dat"))), "A\r\nB\r\n");
    EXPECT_EQ(readBytes(f.userFile(QStringLiteral("B/Logo"))),
              readBytes(f.workFile(QStringLiteral("Logo"))));

    // Saving A again copies the pictures again but leaves Save.dat as it was.
    SkinFixture::picture(f.workFile(QStringLiteral("Logo")), Qt::green);
    const QDateTime before = QFileInfo(f.userFile(QStringLiteral("Save.dat"))).lastModified();
    ASSERT_TRUE(editor.Save(QStringLiteral("A")));
    EXPECT_EQ(readBytes(f.userFile(QStringLiteral("A/Logo"))),
              readBytes(f.workFile(QStringLiteral("Logo"))));
    EXPECT_EQ(readBytes(f.userFile(QStringLiteral("Save.dat"))), "A\r\nB\r\n");
    EXPECT_EQ(QFileInfo(f.userFile(QStringLiteral("Save.dat"))).lastModified(), before);
    EXPECT_EQ(editor.variations(), (QStringList{"A", "B"}));

    // Choosing the set again reads each name once.
    editor.Load(QStringLiteral("ORVO"));
    editor.Load(QStringLiteral("ORVO"));
    EXPECT_EQ(editor.variations(), (QStringList{"A", "B"}));
    EXPECT_TRUE(f.messages.shown().isEmpty());
}

TEST(SkinEditor, ANameThatWouldLeaveTheSkinFolderIsRefused) {
    const QString names[] = {QStringLiteral(".."),  QStringLiteral("."),    QStringLiteral("../x"),
                             QStringLiteral("a/b"), QStringLiteral("a\\b"), QStringLiteral("c:x"),
                             QStringLiteral("a*"),  QStringLiteral(" a"),   QStringLiteral("😀")};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        SkinFixture f;
        SkinEditor editor(f.ctx);
        editor.Load(QStringLiteral("ORVO"));
        SkinFixture::picture(f.workFile(QStringLiteral("Logo")), Qt::red);
        const QStringList before =
            QDir(f.ctx.AppDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const QStringList skinBefore = QDir(f.skinFile(QString())).entryList(QDir::AllEntries);

        EXPECT_FALSE(editor.Save(name));
        ASSERT_EQ(f.messages.shown().size(), 1);
        EXPECT_EQ(f.messages.shown()[0].icon, MsgIcon::Exclamation);
        EXPECT_TRUE(f.messages.shown()[0].text.contains(name));
        EXPECT_EQ(QDir(f.ctx.AppDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        EXPECT_EQ(QDir(f.skinFile(QString())).entryList(QDir::AllEntries), skinBefore);
        EXPECT_TRUE(editor.variations().isEmpty());

        // Recalling such a name from the box is refused the same way.
        editor.Recall(name);
        EXPECT_EQ(f.messages.shown().size(), 2);
        EXPECT_EQ(f.workFiles(), QStringList{"Logo"});
    }
}

TEST(SkinEditor, SavingBeforeAnySetWasChosenIsRefused) {
    SkinFixture f;
    SkinEditor editor(f.ctx);
    SkinFixture::picture(f.workFile(QStringLiteral("Logo")), Qt::red);
    const QStringList cwdBefore = QDir::current().entryList();
    EXPECT_FALSE(editor.Save(QStringLiteral("A")));
    ASSERT_EQ(f.messages.shown().size(), 1);
    EXPECT_EQ(QDir::current().entryList(), cwdBefore);
    EXPECT_FALSE(QFileInfo::exists(f.skinFile(QStringLiteral("A"))));

    EXPECT_FALSE(editor.Save(QString())); // an empty name does nothing
    EXPECT_EQ(f.messages.shown().size(), 1);
}

TEST(SkinEditor, RecallEmptiesTheWorkCopyAndShowsTheVariation) {
    SkinFixture f;
    SkinFixture::picture(f.skinFile(QStringLiteral("A/Logo")), Qt::red);
    SkinFixture::picture(f.skinFile(QStringLiteral("A/Main")), Qt::green, QSize(640, 480));
    TestSupport::writeText(f.skinFile(QStringLiteral("Save.dat")), QStringLiteral("A\r\n"));
    SkinFixture::picture(f.workFile(QStringLiteral("Earlier")), Qt::yellow);

    SkinEditor editor(f.ctx);
    editor.Load(QStringLiteral("ORVO"));
    ASSERT_EQ(editor.variations(), QStringList{"A"});
    editor.Recall(QStringLiteral("A"));
    EXPECT_EQ(f.workFiles(), (QStringList{"Logo", "Main"}));
    EXPECT_EQ(at(editor.preview(), 10, 20), QColor(Qt::red));
    EXPECT_EQ(at(editor.preview(), 109, 69), QColor(Qt::red));
    EXPECT_EQ(at(editor.preview(), 110, 70), QColor(Qt::blue));
    EXPECT_EQ(editor.spriteRect(), QRect(-64, -48, 512, 384));
    EXPECT_FALSE(editor.spriteVisible());
    editor.selectItem(1);
    EXPECT_TRUE(editor.spriteVisible());
    editor.selectItem(0);
    EXPECT_FALSE(editor.spriteVisible());

    // A variation without its sprite hides the sprite.
    SkinFixture::picture(f.skinFile(QStringLiteral("B/Logo")), Qt::green);
    editor.selectItem(1);
    editor.Recall(QStringLiteral("B"));
    EXPECT_EQ(f.workFiles(), QStringList{"Logo"});
    EXPECT_FALSE(editor.spriteVisible());
    EXPECT_TRUE(editor.sprite().isNull());
    // With the splash still chosen in the list, a variation that has it shows it at once.
    editor.Recall(QStringLiteral("A"));
    EXPECT_TRUE(editor.spriteVisible());
    editor.Recall(QStringLiteral("B"));

    // A name whose folder is gone leaves the work copy as it is.
    editor.Recall(QStringLiteral("Gone"));
    EXPECT_EQ(f.workFiles(), QStringList{"Logo"});
    EXPECT_TRUE(f.messages.shown().isEmpty());
}

// The program's set folder: what it holds, and its permission bits taken away as an installed
// program's are (a test run as root writes there all the same, so the entries are compared).
struct ProgramSet {
    SkinFixture& f;
    explicit ProgramSet(SkinFixture& fixture) : f(fixture) {}
    ~ProgramSet() {
        QFile::setPermissions(f.skinFile(QString()),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void lock() const {
        QFile::setPermissions(f.skinFile(QString()), QFile::ReadOwner | QFile::ExeOwner);
    }
    QStringList entries() const {
        return QDir(f.skinFile(QString()))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }
};

TEST(SkinEditor, TheUsersVariationsGoIntoTheDataFolderBesideTheSetsOwn) {
    SkinFixture f;
    ProgramSet program(f);
    SkinFixture::picture(f.skinFile(QStringLiteral("A/Logo")), Qt::red);
    TestSupport::writeText(f.skinFile(QStringLiteral("Save.dat")), QStringLiteral("A\r\n"));
    program.lock();
    const QStringList programBefore = program.entries();

    SkinEditor editor(f.ctx);
    editor.Load(QStringLiteral("ORVO"));
    EXPECT_EQ(editor.userDir(), f.userFile(QString()));
    EXPECT_EQ(editor.saveDir(), editor.userDir());
    EXPECT_EQ(editor.variations(), QStringList{"A"});

    SkinFixture::picture(f.workFile(QStringLiteral("Logo")), Qt::green);
    ASSERT_TRUE(editor.Save(QStringLiteral("B")));
    EXPECT_EQ(readBytes(f.userFile(QStringLiteral("B/Logo"))),
              readBytes(f.workFile(QStringLiteral("Logo"))));
    EXPECT_EQ(readBytes(f.userFile(QStringLiteral("Save.dat"))), "B\r\n");
    EXPECT_EQ(editor.variations(), (QStringList{"A", "B"}));

    // Saving the set's own A keeps the user's A beside it; the chooser lists A once.
    ASSERT_TRUE(editor.Save(QStringLiteral("A")));
    EXPECT_EQ(readBytes(f.userFile(QStringLiteral("A/Logo"))),
              readBytes(f.workFile(QStringLiteral("Logo"))));
    EXPECT_EQ(readBytes(f.userFile(QStringLiteral("Save.dat"))), "B\r\nA\r\n");
    EXPECT_EQ(editor.variations(), (QStringList{"A", "B"}));
    ASSERT_TRUE(editor.Save(QStringLiteral("B")));
    EXPECT_EQ(readBytes(f.userFile(QStringLiteral("Save.dat"))), "B\r\nA\r\n");

    // The set folder is as it was.
    EXPECT_EQ(program.entries(), programBefore);
    EXPECT_EQ(readBytes(f.skinFile(QStringLiteral("Save.dat"))), "A\r\n");
    EXPECT_EQ(QDir(f.skinFile(QStringLiteral("A"))).entryList(QDir::Files), QStringList{"Logo"});

    editor.Load(QStringLiteral("ORVO"));
    editor.Load(QStringLiteral("ORVO"));
    EXPECT_EQ(editor.variations(), (QStringList{"A", "B"}));

    // Recall takes the user's A, not the set's red one.
    SkinFixture::picture(f.workFile(QStringLiteral("Logo")), Qt::yellow);
    editor.Recall(QStringLiteral("A"));
    EXPECT_EQ(readBytes(f.workFile(QStringLiteral("Logo"))),
              readBytes(f.userFile(QStringLiteral("A/Logo"))));
    EXPECT_EQ(at(editor.preview(), 10, 20), QColor(Qt::green));
    EXPECT_TRUE(f.messages.shown().isEmpty());
}

TEST(SkinEditor, TheUsersNamesFollowTheSetsOwnEachOnceAndRecallFallsBackToTheSet) {
    SkinFixture f;
    ProgramSet program(f);
    SkinFixture::picture(f.skinFile(QStringLiteral("A/Logo")), Qt::red);
    SkinFixture::picture(f.skinFile(QStringLiteral("B/Logo")), Qt::yellow);
    TestSupport::writeText(f.skinFile(QStringLiteral("Save.dat")), QStringLiteral("A\r\nB\r\n"));
    SkinFixture::picture(f.userFile(QStringLiteral("U/Logo")), Qt::green);
    TestSupport::writeText(f.userFile(QStringLiteral("Save.dat")), QStringLiteral("B\r\nU\r\n"));
    program.lock();

    SkinEditor editor(f.ctx);
    editor.Load(QStringLiteral("ORVO"));
    EXPECT_EQ(editor.variations(), (QStringList{"A", "B", "U"}));

    // The user's B is listed but has no folder: the set's B is recalled.
    editor.Recall(QStringLiteral("B"));
    EXPECT_EQ(at(editor.preview(), 10, 20), QColor(Qt::yellow));
    editor.Recall(QStringLiteral("U"));
    EXPECT_EQ(at(editor.preview(), 10, 20), QColor(Qt::green));
    EXPECT_EQ(f.workFiles(), QStringList{"Logo"});
    EXPECT_TRUE(f.messages.shown().isEmpty());
}

TEST(SkinEditor, UnsafeNamesAreRefusedBeforeTheDataFolderIsTouched) {
    const QString names[] = {QStringLiteral(".."), QStringLiteral("../x"), QStringLiteral("a/b"),
                             QStringLiteral("a*")};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        SkinFixture f;
        ProgramSet program(f);
        program.lock();
        SkinEditor editor(f.ctx);
        editor.Load(QStringLiteral("ORVO"));
        SkinFixture::picture(f.workFile(QStringLiteral("Logo")), Qt::red);
        EXPECT_FALSE(editor.Save(name));
        ASSERT_EQ(f.messages.shown().size(), 1);
        EXPECT_TRUE(f.messages.shown()[0].text.contains(name));
        EXPECT_FALSE(QFileInfo::exists(f.ctx.DataDir + QStringLiteral("Skin")));
        EXPECT_TRUE(editor.variations().isEmpty());
    }
}

// A program run from the folder it was built in can write its set folders; a variation saved
// there would be shipped with the next package. It goes into the user's data folder all the
// same.
TEST(SkinEditor, AWritableSetFolderIsNotWrittenEither) {
    SkinFixture f;
    ProgramSet program(f);
    SkinFixture::picture(f.skinFile(QStringLiteral("A/Logo")), Qt::red);
    const QStringList programBefore = program.entries();

    SkinEditor editor(f.ctx);
    editor.Load(QStringLiteral("ORVO"));
    EXPECT_EQ(editor.saveDir(), f.userFile(QString()));
    SkinFixture::picture(f.workFile(QStringLiteral("Logo")), Qt::green);
    ASSERT_TRUE(editor.Save(QStringLiteral("B")));
    EXPECT_EQ(readBytes(f.userFile(QStringLiteral("Save.dat"))), "B\r\n");
    EXPECT_EQ(readBytes(f.userFile(QStringLiteral("B/Logo"))),
              readBytes(f.workFile(QStringLiteral("Logo"))));
    EXPECT_EQ(program.entries(), programBefore);

    // A portable folder the user made theirs keeps the data beside the program: there the set
    // folder is the user's copy.
    f.ctx.DataDir = f.ctx.AppDir;
    editor.Load(QStringLiteral("ORVO"));
    EXPECT_TRUE(editor.userDir().isEmpty());
    EXPECT_EQ(editor.saveDir(), editor.skinDir());
    EXPECT_TRUE(f.messages.shown().isEmpty());
}

// Opening a project: its own skin becomes the work copy; without one (no data/Skin, an empty
// one, or one a link leads to from elsewhere) the work copy stays as it was.
TEST(SkinEditor, AProjectsOwnSkinBecomesTheWorkCopy) {
    SkinFixture f;
    SkinEditor editor(f.ctx);
    editor.Load(QStringLiteral("ORVO"));
    const QString project = f.tmp.file(QStringLiteral("Title/A/"));
    SkinFixture::picture(project + QStringLiteral("data/Skin/Logo"), Qt::red);
    SkinFixture::picture(f.workFile(QStringLiteral("Main")), Qt::yellow);
    editor.takeProjectSkin(project);
    EXPECT_EQ(f.workFiles(), QStringList{"Logo"});
    EXPECT_EQ(readBytes(f.workFile(QStringLiteral("Logo"))),
              readBytes(project + QStringLiteral("data/Skin/Logo")));
    EXPECT_EQ(at(editor.preview(), 10, 20), QColor(Qt::red));

    const QString outside = f.tmp.file(QStringLiteral("elsewhere/"));
    SkinFixture::picture(outside + QStringLiteral("Main"), Qt::green);
    const QString none = f.tmp.file(QStringLiteral("Title/B/"));
    const QString empty = f.tmp.file(QStringLiteral("Title/C/"));
    const QString linked = f.tmp.file(QStringLiteral("Title/D/"));
    QDir().mkpath(none + QStringLiteral("data"));
    QDir().mkpath(empty + QStringLiteral("data/Skin"));
    QDir().mkpath(linked + QStringLiteral("data"));
    ASSERT_TRUE(QFile::link(outside, linked + QStringLiteral("data/Skin")));
    for (const QString& other : {none, empty, linked}) {
        SCOPED_TRACE(other.toStdString());
        editor.takeProjectSkin(other);
        EXPECT_EQ(f.workFiles(), QStringList{"Logo"});
    }
    EXPECT_TRUE(f.messages.shown().isEmpty());
}

// A new run of the editor: no set chosen yet, the project's own skin is shown in the first set
// offered.
TEST(SkinEditor, AProjectsSkinIsShownWithoutASetChosenFirst) {
    SkinFixture f;
    SkinTab tab(f.ctx);
    SkinEditor& editor = *tab.editor();
    const QString project = f.tmp.file(QStringLiteral("Title/A/"));
    SkinFixture::picture(project + QStringLiteral("data/Skin/Logo"), Qt::red);
    editor.takeProjectSkin(project);
    EXPECT_EQ(editor.setName(), QStringLiteral("ORVO"));
    EXPECT_EQ(tab.Combo3(1)->currentText(), QStringLiteral("ORVO"));
    EXPECT_FALSE(editor.itemNames().isEmpty());
    EXPECT_EQ(at(editor.preview(), 10, 20), QColor(Qt::red));
}

TEST(SkinEditor, SpritePlacementIsFourFifthsAroundTheCentre) {
    struct Case {
        QSize picture;
        QRect box;
    };
    const Case cases[] = {
        {{640, 480}, {-64, -48, 512, 384}},
        {{400, 300}, {56, 42, 320, 240}},
        {{512, 384}, {0, 0, 409, 307}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SkinEditor::spriteBox(c.picture), c.box);
}

TEST(SkinEditor, ReplaceCopiesThePictureIntoTheWorkCopyAndPaintsIt) {
    SkinFixture f;
    SkinEditor editor(f.ctx);
    editor.Load(QStringLiteral("ORVO"));
    // A GIF-named BMP keeps its content under the skin's file name.
    f.chosen = SkinFixture::picture(f.tmp.file(QStringLiteral("pick/red.gif")), Qt::red);
    editor.Replace(0);
    EXPECT_EQ(f.lastRequest.title, QStringLiteral("ファイルを開く"));
    EXPECT_TRUE(f.lastRequest.filters.value(0).startsWith(QStringLiteral("画像ファイル")));
    EXPECT_EQ(readBytes(f.workFile(QStringLiteral("Logo"))), readBytes(f.chosen));
    EXPECT_EQ(at(editor.preview(), 60, 40), QColor(Qt::red));

    f.chosen = SkinFixture::picture(f.tmp.file(QStringLiteral("pick/big.bmp")), Qt::green,
                                    QSize(640, 480));
    editor.selectItem(1);
    editor.Replace(1);
    EXPECT_EQ(readBytes(f.workFile(QStringLiteral("Main"))), readBytes(f.chosen));
    EXPECT_TRUE(editor.spriteVisible());
    EXPECT_EQ(editor.spriteRect(), QRect(-64, -48, 512, 384));
    EXPECT_TRUE(f.messages.shown().isEmpty());
}

TEST(SkinEditor, APictureThatCannotBeReadKeepsThePreviewAndSaysSo) {
    SkinFixture f;
    SkinEditor editor(f.ctx);
    editor.Load(QStringLiteral("ORVO"));
    f.chosen = SkinFixture::picture(f.tmp.file(QStringLiteral("pick/red.bmp")), Qt::red);
    editor.Replace(0);
    const QImage before = editor.preview();

    f.chosen = f.tmp.file(QStringLiteral("pick/broken.jpg"));
    TestSupport::writeBytes(f.chosen, "not a picture");
    editor.Replace(0);
    ASSERT_EQ(f.messages.shown().size(), 1);
    EXPECT_TRUE(f.messages.shown()[0].text.contains(QStringLiteral("broken.jpg")));
    EXPECT_EQ(editor.preview(), before);
    EXPECT_EQ(readBytes(f.workFile(QStringLiteral("Logo"))),
              readBytes(f.tmp.file(QStringLiteral("pick/red.bmp"))));

    // Cancel changes nothing and says nothing.
    f.chosen.clear();
    editor.Replace(0);
    EXPECT_EQ(f.messages.shown().size(), 1);
    EXPECT_EQ(editor.preview(), before);
}

TEST(SkinEditor, AnItemWhoseFileWouldLeaveTheWorkCopyDoesNothing) {
    SkinFixture f;
    f.writeSet(
        QStringLiteral("Bad"),
        {{QStringLiteral("a"), 0, 0, 10, 10, QStringLiteral("..\\..\\x"), QStringLiteral("GRA")},
         {QStringLiteral("b"), 0, 0, 10, 10, QStringLiteral("../y"), QStringLiteral("SPR")},
         {QStringLiteral("c"), 0, 0, 10, 10, QStringLiteral("z"), QStringLiteral("XYZ")}});
    SkinEditor editor(f.ctx);
    editor.Load(QStringLiteral("Bad"));
    ASSERT_EQ(editor.itemNames().size(), 3);
    f.chosen = SkinFixture::picture(f.tmp.file(QStringLiteral("pick/red.bmp")), Qt::red);
    for (int i = 0; i < 3; ++i)
        editor.Replace(i);
    EXPECT_EQ(f.asked, 0);
    EXPECT_TRUE(f.workFiles().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(f.tmp.file(QStringLiteral("x"))));
}

} // namespace
