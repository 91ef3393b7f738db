#include "StartFolder.h"
#include "TestDisc.h"

#include <QDir>

#include <gtest/gtest.h>

// From a disc the command line names a data subfolder; installed, "orvo DISC_FOLDER" names the
// disc itself.
TEST(StartFolder, TheDiscBesideTheProgramOrTheFolderNamed) {
    TestDisc disc; // holds a data folder
    disc.writeSettings(3);
    TestSupport::TempFolder program; // an installed program's folder: no data folder
    QDir(program.path()).mkpath(QStringLiteral("sub"));
    const QString root = disc.root();
    const struct {
        QString program;
        QStringList arguments;
        StartFolder expected;
    } cases[] = {
        {root, {}, {root, QString(), true}},
        {root,
         {QStringLiteral("second"), QStringLiteral("menu")},
         {root, QStringLiteral("second menu"), true}},
        {program.path(), {root}, {root, QString(), true}},
        // A folder without a data folder is no disc: the words name a data subfolder.
        {program.path(),
         {program.file(QStringLiteral("sub"))},
         {program.path(), program.file(QStringLiteral("sub")), false}},
        {program.path(), {}, {program.path(), QString(), false}},
        // A relative name is a data subfolder, as on the disc.
        {root, {QStringLiteral("data")}, {root, QStringLiteral("data"), true}},
    };
    for (const auto& c : cases) {
        const StartFolder got = findStartFolder(c.program, c.arguments);
        EXPECT_EQ(got.discFolder, c.expected.discFolder) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(got.commandLine, c.expected.commandLine);
        EXPECT_EQ(got.hasData, c.expected.hasData);
    }
}
