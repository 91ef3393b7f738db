#include "DiscBuild.h"
#include "DiscContract.h"
#include "DiscFolders.h"
#include "DiscImage.h"
#include "DiscJobs.h"
#include "FileFaults.h"
#include "FileUtil.h"
#include "FolderView.h"
#include "MenuData.h"
#include "MovieChecks.h"
#include "MovieListModel.h"
#include "TestSupport.h"
#include "TextCodec.h"
#include "clsIniFile.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

using TestSupport::readBytes;
using TestSupport::writeBytes;

namespace {

// The disc folders, with videos of five bytes and what the build leaves outside the project.
struct Folders : TestSupport::DiscFolders {
    QString video(const QString& name, bool create = true) const {
        const QString path = root.file(QStringLiteral("videos/") + name);
        if (create)
            writeBytes(path, "video");
        return path;
    }
    // Every entry below the root, so a test can tell that nothing appeared outside the project.
    QStringList outsideProject() const {
        QStringList out;
        QDirIterator it(root.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.startsWith(root.file(QStringLiteral("Title"))))
                out << path;
        }
        out.sort();
        return out;
    }
};

MsgAnswer answerAll(MsgAnswer a, QList<MessageRequest>* asked, const MessageRequest& r) {
    asked->append(r);
    return a;
}

// ---- Renames ------------------------------------------------------------------------------

struct RenameCase {
    const char* label;
    const char* discPath;   // column 4
    const char* sourceName; // the source file's name in videos/
    bool sourceExists;
    bool targetExists; // a file of the new name is already in videos/
    MsgAnswer answer;
    bool asked;
    bool renamed;
    const char* failure; // part of the failure listed, or empty
};

const RenameCase kRenames[] = {
    {"same name: no question", "movie\\a.avi", "a.avi", true, false, MsgAnswer::Yes, false, false,
     ""},
    {"yes: renamed in its own folder", "b.avi", "a.avi", true, false, MsgAnswer::Yes, true, true,
     ""},
    {"no: kept", "b.avi", "a.avi", true, false, MsgAnswer::No, true, false, ""},
    {"yes, source gone: left alone", "b.avi", "a.avi", false, false, MsgAnswer::Yes, true, false,
     "見つからない"},
    {"yes, new name taken: never replaced", "b.avi", "a.avi", true, true, MsgAnswer::Yes, true,
     false, "既にある"},
    {"yes, new name '..': refused", "x\\..", "a.avi", true, false, MsgAnswer::Yes, true, false,
     "ファイル名に使えない"},
};

class Renames : public ::testing::TestWithParam<RenameCase> {};

TEST_P(Renames, FollowTheAnswerAndNeverReplace) {
    const RenameCase& c = GetParam();
    Folders s;
    const QString source = s.video(QString::fromUtf8(c.sourceName), c.sourceExists);
    const QString newName = FileUtil::GetFileName(QString::fromUtf8(c.discPath));
    if (c.targetExists)
        writeBytes(s.root.file(QStringLiteral("videos/") + newName), "other");
    DiscBuild build(s.input({{QString::fromUtf8(c.discPath), source}}));
    QList<MessageRequest> asked;
    build.settleNames([&](const MessageRequest& r) {
        // The list question comes after a No; it is answered No here.
        return r.caption == QStringLiteral("確認") ? answerAll(MsgAnswer::No, &asked, r)
                                                   : answerAll(c.answer, &asked, r);
    });

    const QList<MessageRequest> renameQuestions = [&] {
        QList<MessageRequest> out;
        for (const MessageRequest& r : asked)
            if (r.caption == QStringLiteral("ファイル名が変更"))
                out << r;
        return out;
    }();
    ASSERT_EQ(renameQuestions.size(), c.asked ? 1 : 0);
    if (c.asked) {
        EXPECT_EQ(renameQuestions[0].text,
                  QStringLiteral(
                      "ファイル名が変更されています。元のファイルをリネームしますか？\r\n前： ") +
                      QString::fromUtf8(c.sourceName) + QStringLiteral("\r\n後： ") + newName);
        EXPECT_EQ(renameQuestions[0].icon, MsgIcon::Question);
        EXPECT_EQ(renameQuestions[0].buttons, MsgButtons::YesNo);
    }
    if (c.renamed) {
        EXPECT_EQ(readBytes(s.root.file(QStringLiteral("videos/") + newName)), "video");
    }
    EXPECT_EQ(QFileInfo::exists(source), c.sourceExists && !c.renamed);
    if (c.targetExists) {
        EXPECT_EQ(readBytes(s.root.file(QStringLiteral("videos/") + newName)), "other");
    }
    if (*c.failure) {
        ASSERT_EQ(build.report().failures.size(), 1);
        EXPECT_TRUE(build.report().failures[0].contains(QString::fromUtf8(c.failure)))
            << build.report().failures[0].toStdString();
    } else {
        EXPECT_TRUE(build.report().failures.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(DiscBuild, Renames, ::testing::ValuesIn(kRenames),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(DiscBuildNames, TwoNosAndYesWriteTheListInCp932) {
    Folders s;
    DiscBuild build(s.input({{QStringLiteral("新しい.avi"), s.video(QStringLiteral("旧.avi"))},
                             {QStringLiteral("same.avi"), s.video(QStringLiteral("same.avi"))},
                             {QStringLiteral("d\\後.avi"), s.video(QStringLiteral("c.avi"))}}));
    TestSupport::ScriptedMessages messages;
    messages.answer({MsgAnswer::No, MsgAnswer::No, MsgAnswer::Yes});
    build.settleNames([](const MessageRequest& r) {
        return Messages::show(nullptr, r.text, r.caption, r.icon, r.buttons);
    });
    ASSERT_EQ(messages.shown().size(), 3);
    EXPECT_EQ(messages.shown()[2].text,
              QStringLiteral("変更しなかったファイル名のリストを作成します。"));
    EXPECT_EQ(messages.shown()[2].caption, QStringLiteral("確認"));
    const QByteArray expected = TextCodec::toCp932(
        QStringLiteral("前： 旧.avi\r\n後： 新しい.avi\r\n前： c.avi\r\n後： 後.avi\r\n\r\n"));
    EXPECT_EQ(readBytes(s.project() + Disc::changedNamesFile()), expected);
    EXPECT_EQ(expected.count("\r\n"), 5); // four lines and one empty line
}

TEST(DiscBuildNames, NoToTheListWritesNothing) {
    Folders s;
    DiscBuild build(s.input({{QStringLiteral("b.avi"), s.video(QStringLiteral("a.avi"))}}));
    build.settleNames([](const MessageRequest&) { return MsgAnswer::No; });
    EXPECT_FALSE(QFileInfo::exists(s.project() + Disc::changedNamesFile()));
}

// ---- autorun.inf, folders, copies -----------------------------------------------------------

TEST(DiscBuildLayout, AutorunKeepsTheRowsAsTyped) {
    Folders s;
    DiscBuildInput in = s.input();
    in.settings.icon = QStringLiteral("menu.ico");
    in.settings.shellCaption = {QStringLiteral("Codec install"), QString(),
                                QStringLiteral("説明書")};
    in.settings.shellCommand = {QStringLiteral("\\codec\\setup.exe"), QStringLiteral("x.exe"),
                                QStringLiteral("doc\\読んでね.txt")};
    DiscBuild build(in);
    build.layOut();
    EXPECT_EQ(readBytes(s.project() + Disc::autorunFile()).left(39).toStdString(),
              "[autorun]\r\nopen=Orvo.exe\r\nicon=menu.ico");
    const Disc::MenuSettings read = Disc::readSettings(DiscFolder(s.project(), {}));
    EXPECT_EQ(read.icon, QStringLiteral("menu.ico"));
    EXPECT_EQ(read.shellCaption[0], QStringLiteral("Codec install"));
    EXPECT_EQ(read.shellCommand[0], QStringLiteral("\\codec\\setup.exe")); // no "\" dropped
    EXPECT_TRUE(read.shellCaption[1].isEmpty());                           // half a row: none
    EXPECT_EQ(read.shellCommand[2], QStringLiteral("doc\\読んでね.txt"));
    const QByteArray script = readBytes(s.project() + Disc::autorunScript());
    EXPECT_TRUE(script.startsWith("#!/bin/sh\n"));
    EXPECT_TRUE(script.contains("exec \"$(dirname \"$0\")/orvo\""));
    EXPECT_TRUE(QFileInfo(s.project() + Disc::autorunScript()).isExecutable());
}

struct FolderCase {
    const char* discPath;
    const char* existing; // a folder made before the build, or empty
    QStringList expected; // folders below the project afterwards (data left out)
};

class VideoFolders : public ::testing::TestWithParam<FolderCase> {};

TEST_P(VideoFolders, OneFolderPerLevel) {
    const FolderCase& c = GetParam();
    Folders s;
    if (*c.existing)
        QDir().mkpath(s.project() + QString::fromUtf8(c.existing));
    DiscBuild build(s.input({{QString::fromUtf8(c.discPath), s.video(QStringLiteral("x.avi"))}}));
    build.layOut();
    QStringList folders;
    QDirIterator it(s.project(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = QDir(s.project()).relativeFilePath(it.next());
        if (rel != QLatin1String("data"))
            folders << rel;
    }
    folders.sort();
    EXPECT_EQ(folders.join(' ').toStdString(), c.expected.join(' ').toStdString());
    EXPECT_TRUE(build.report().failures.isEmpty())
        << build.report().failures.join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    DiscBuild, VideoFolders,
    ::testing::Values(
        FolderCase{"x.avi", "", {}}, FolderCase{"movie\\x.avi", "", {QStringLiteral("movie")}},
        FolderCase{"\\movie\\x.avi", "", {QStringLiteral("movie")}},
        FolderCase{
            "旅行\\一日目\\x.avi", "", {QStringLiteral("旅行"), QStringLiteral("旅行/一日目")}},
        // A level that exists in another case is used: a disc ignores case.
        FolderCase{
            "movie\\sub\\x.avi", "MOVIE", {QStringLiteral("MOVIE"), QStringLiteral("MOVIE/sub")}},
        FolderCase{"a\\\\b\\x.avi", "", {QStringLiteral("a"), QStringLiteral("a/b")}}));

class UnsafeDiscPaths : public ::testing::TestWithParam<const char*> {};

TEST_P(UnsafeDiscPaths, CreateNothingAndAreReported) {
    Folders s;
    QDir().mkpath(s.root.file(QStringLiteral("outside")));
    QFile::link(s.root.file(QStringLiteral("outside")), s.project() + QStringLiteral("link"));
    DiscBuild build(s.input({{QString::fromUtf8(GetParam()), s.video(QStringLiteral("x.avi"))}}));
    const QStringList before = s.outsideProject();
    build.layOut();
    EXPECT_EQ(s.outsideProject().join(' ').toStdString(), before.join(' ').toStdString());
    EXPECT_TRUE(QDir(s.root.file(QStringLiteral("outside"))).isEmpty());
    ASSERT_FALSE(build.report().failures.isEmpty());
    EXPECT_TRUE(build.report().failures[0].contains(QStringLiteral("外を指す")));
    EXPECT_EQ(build.finalMessage().caption, QStringLiteral("注意"));
}

INSTANTIATE_TEST_SUITE_P(DiscBuild, UnsafeDiscPaths,
                         ::testing::Values("..\\outside\\x.avi", "a\\..\\..\\outside\\x.avi",
                                           "\\\\server\\share\\x.avi", "C:\\outside\\x.avi",
                                           "/tmp/outside/x.avi", "link\\sub\\x.avi",
                                           "a\\b*c\\x.avi"));

TEST(DiscBuildLayout, PlayerSkinAndRuntimeAreCopied) {
    Folders s;
    writeBytes(s.root.file(QStringLiteral("$Temp/Skin/Main")), "splash");
    writeBytes(s.root.file(QStringLiteral("$Temp/Skin/標準/Film")), "film");
    writeBytes(s.menu(QStringLiteral("lib/libQt6Core.so.6")), "qt");
    writeBytes(s.menu(QStringLiteral("plugins/platforms/libqxcb.so")), "xcb");
    writeBytes(s.menu(QStringLiteral("fonts/VL-Gothic-Regular.ttf")), "font");
    writeBytes(s.menu(QStringLiteral("qt.conf")), "[Paths]\n");

    DiscBuildInput in = s.input();
    in.runtime = false;
    DiscBuild without(in);
    without.layOut();
    EXPECT_TRUE(without.report().ok()) << without.report().failures.join(' ').toStdString();
    EXPECT_EQ(readBytes(s.project() + QStringLiteral("orvo")), "player");
    EXPECT_TRUE(QFileInfo(s.project() + QStringLiteral("orvo")).isExecutable());
    EXPECT_EQ(readBytes(s.project() + QStringLiteral("orvo_preview.so")), "module");
    EXPECT_EQ(readBytes(s.project() + QStringLiteral("data/Skin/Main")), "splash");
    EXPECT_EQ(readBytes(s.project() + QStringLiteral("data/Skin/標準/Film")), "film");
    EXPECT_FALSE(QFileInfo::exists(s.project() + QStringLiteral("lib")));
    EXPECT_TRUE(without.finalMessage().text.startsWith(
        QStringLiteral("このフォルダの中身を動画ファイルと一緒にCDに焼いてください\r\n")));
    EXPECT_EQ(without.finalMessage().caption, QStringLiteral("完了"));
    EXPECT_EQ(without.finalMessage().icon, MsgIcon::Exclamation);

    in.runtime = true;
    DiscBuild with(in);
    qint64 lastDone = -1, lastTotal = -1;
    with.layOut([&](qint64 done, qint64 total) {
        lastDone = done;
        lastTotal = total;
    });
    EXPECT_TRUE(with.report().ok());
    EXPECT_EQ(readBytes(s.project() + QStringLiteral("lib/libQt6Core.so.6")), "qt");
    EXPECT_EQ(readBytes(s.project() + QStringLiteral("plugins/platforms/libqxcb.so")), "xcb");
    EXPECT_EQ(readBytes(s.project() + QStringLiteral("fonts/VL-Gothic-Regular.ttf")), "font");
    EXPECT_EQ(readBytes(s.project() + QStringLiteral("qt.conf")), "[Paths]\n");
    EXPECT_EQ(with.report().runtimeBytes, 2 + 3 + 4 + 8);
    EXPECT_EQ(lastDone, lastTotal);
    EXPECT_EQ(DiscBuild::playerBytes(s.appDir(), true, false), 6 + 6 + 2 + 3 + 4 + 8);
    EXPECT_EQ(DiscBuild::playerBytes(s.appDir(), false, false), 6 + 6);

    // Cleared again: the runtime of the earlier build stays.
    in.runtime = false;
    DiscBuild again(in);
    again.layOut();
    EXPECT_TRUE(QFileInfo::exists(s.project() + QStringLiteral("lib/libQt6Core.so.6")));
    // No temporary file is left beside the copies.
    QDirIterator it(s.project(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        EXPECT_FALSE(it.next().contains(QStringLiteral(".tmp"))) << it.filePath().toStdString();
}

struct MissingCase {
    const char* remove; // what the program folder lacks
    bool runtime;
    const char* failure;
};

// Built or unpacked, the runtime lies beside the player; installed, it comes in its own package
// in the program's "runtime" folder, so that the installed player keeps the system's libraries.
TEST(DiscBuildLayout, TheRuntimeIsFoundBesideThePlayerOrInItsInstalledFolder) {
    Folders s;
    const QString beside = s.menu(QString());
    const QString installed = s.root.file(Disc::runtimeFolder() + QLatin1Char('/'));
    EXPECT_EQ(DiscBuild::runtimeFolder(s.appDir()), beside); // none: the player's folder
    writeBytes(installed + QStringLiteral("lib/libQt6Core.so.6"), "qt");
    EXPECT_EQ(DiscBuild::runtimeFolder(s.appDir()), installed);
    writeBytes(s.menu(QStringLiteral("lib/libQt6Core.so.6")), "qt");
    EXPECT_EQ(DiscBuild::runtimeFolder(s.appDir()), beside); // the build's own comes first
}

class MissingParts : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingParts, AreReportedNotPassedOver) {
    const MissingCase& c = GetParam();
    Folders s;
    QFile::remove(s.menu(QString::fromUtf8(c.remove)));
    DiscBuildInput in = s.input();
    in.runtime = c.runtime;
    DiscBuild build(in);
    build.layOut();
    ASSERT_EQ(build.report().failures.size(), 1);
    EXPECT_TRUE(build.report().failures[0].contains(QString::fromUtf8(c.failure)));
    const MessageRequest m = build.finalMessage();
    EXPECT_EQ(m.caption, QStringLiteral("注意"));
    EXPECT_EQ(m.icon, MsgIcon::Exclamation);
    EXPECT_TRUE(m.text.contains(build.report().failures[0]));
    EXPECT_FALSE(m.text.contains(QStringLiteral("CDに焼いて")));
    // The other steps still ran.
    EXPECT_TRUE(QFileInfo::exists(s.project() + Disc::autorunFile()));
}

INSTANTIATE_TEST_SUITE_P(DiscBuild, MissingParts,
                         ::testing::Values(MissingCase{"orvo", false, "プレーヤー"},
                                           MissingCase{"qt.conf", true, "ランタイム"}));

TEST(DiscBuildLayout, AFailedCopyIsListed) {
    Folders s;
    // A folder where the player's copy must go: the copy cannot replace it.
    QDir().mkpath(s.project() + QStringLiteral("orvo/x"));
    DiscBuild build(s.input());
    build.layOut();
    ASSERT_EQ(build.report().failures.size(), 1);
    EXPECT_TRUE(build.report().failures[0].contains(QStringLiteral("コピーできません")));
}

// Every file below `folder` with its bytes, hidden ones too.
QMap<QString, QByteArray> filesBelow(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.endsWith(QStringLiteral("/.filler")))
            files.insert(QDir(folder).relativeFilePath(path), readBytes(path));
    }
    return files;
}

// A build on a full disk says why, and leaves the disc folder as the last build made it.
TEST(DiscBuildLayout, AFullDiskLeavesEveryEarlierFileWhole) {
    Folders s;
    TestSupport::SmallDisk disk(4 << 20);
    ASSERT_TRUE(disk.error().isEmpty()) << disk.error().toStdString();
    writeBytes(s.root.file(QStringLiteral("$Temp/Skin/Main")), "splash");
    for (int i = 0; i < 9; ++i)
        writeBytes(s.menu(QStringLiteral("lib/lib%1.so").arg(i)), QByteArray(100 << 10, 'a' + i));
    writeBytes(s.menu(QStringLiteral("qt.conf")), "[Paths]\nPrefix=.\n");
    DiscBuildInput in =
        s.input({{QStringLiteral("movie\\a.avi"), s.video(QStringLiteral("a.avi"))}});
    in.projectPath = disk.file(QStringLiteral("Trip/"));
    QDir().mkpath(disk.file(QStringLiteral("Trip/data")));
    in.runtime = true;
    DiscBuild first(in);
    first.layOut();
    ASSERT_TRUE(first.report().ok()) << first.report().failures.join(' ').toStdString();
    const QMap<QString, QByteArray> before = filesBelow(in.projectPath);
    ASSERT_EQ(before.value(QStringLiteral("qt.conf")), "[Paths]\nPrefix=.\n");

    // A new player and runtime, and a disk with no room left.
    writeBytes(s.menu(Disc::playerProgram()), "new player");
    for (int i = 0; i < 9; ++i)
        writeBytes(s.menu(QStringLiteral("lib/lib%1.so").arg(i)), QByteArray(100 << 10, 'n'));
    writeBytes(s.menu(QStringLiteral("qt.conf")), "[Paths]\n");
    in.settings.icon = QStringLiteral("menu.ico");
    ASSERT_TRUE(disk.fill());
    DiscBuild full(in);
    full.layOut();
    EXPECT_FALSE(full.report().ok());
    const QString failures = full.report().failures.join('\n');
    EXPECT_TRUE(failures.contains(QStringLiteral("ディスクの空きが足りません")))
        << failures.toStdString();
    EXPECT_TRUE(full.finalMessage().text.contains(QStringLiteral("ディスクの空きが足りません")));
    EXPECT_EQ(filesBelow(in.projectPath), before);
}

TEST(DiscBuildLayout, ALinkLeadingOutIsNeverWrittenThrough) {
    Folders s;
    writeBytes(s.root.file(QStringLiteral("outside/orvo")), "theirs");
    QFile::link(s.root.file(QStringLiteral("outside/orvo")), s.project() + QStringLiteral("orvo"));
    QFile::link(s.root.file(QStringLiteral("outside")), s.project() + QStringLiteral("data/Skin"));
    writeBytes(s.root.file(QStringLiteral("$Temp/Skin/Main")), "splash");
    DiscBuild build(s.input());
    build.layOut();
    EXPECT_EQ(readBytes(s.root.file(QStringLiteral("outside/orvo"))), "theirs");
    EXPECT_FALSE(QFileInfo::exists(s.root.file(QStringLiteral("outside/Main"))));
    const QString failures = build.report().failures.join(' ');
    EXPECT_EQ(build.report().failures.size(), 2) << failures.toStdString();
    EXPECT_TRUE(failures.contains(QStringLiteral("「data\\Skin」はディスクの外を指す")))
        << failures.toStdString();
    EXPECT_TRUE(failures.contains(QStringLiteral("「orvo」はディスクの外を指す")));
}

TEST(DiscBuildLayout, AReadOnlyProjectNeverClaimsAutorunWritten) {
    Folders s;
    QList<MovieRecord> none;
    ASSERT_TRUE(MenuData::SaveProject(s.project(), MenuData::startValues(), none).ok);
    const TestSupport::ReadOnlyMount readOnly(s.project());
    if (!readOnly.ok())
        GTEST_SKIP() << readOnly.why().toStdString();
    DiscBuild build(s.input());
    build.layOut();
    const QString done = build.report().done.join(' ');
    const QString failures = build.report().failures.join(' ');
    EXPECT_FALSE(done.contains(QStringLiteral("autorun.inf"))) << done.toStdString();
    EXPECT_TRUE(failures.contains(QStringLiteral("autorun.inf を書き込めませんでした")))
        << failures.toStdString();
}

TEST(DiscBuildLayout, CancelStopsBetweenFiles) {
    Folders s;
    for (int i = 0; i < 5; ++i)
        writeBytes(s.menu(QStringLiteral("lib/lib%1.so").arg(i)), "x");
    writeBytes(s.project() + Disc::playerProgram(), "old player");
    DiscBuildInput in = s.input();
    in.runtime = true;
    DiscBuild build(in);
    std::atomic<bool> cancel{false};
    build.layOut([&](qint64 done, qint64) { cancel = done > 0; }, &cancel);
    EXPECT_TRUE(build.report().cancelled);
    EXPECT_FALSE(build.report().ok());
    EXPECT_EQ(build.finalMessage().caption, QStringLiteral("中止"));
    // Stopped, the disc keeps its earlier player and gets none of the new files.
    EXPECT_EQ(readBytes(s.project() + Disc::playerProgram()), "old player");
    EXPECT_TRUE(filesBelow(s.project() + QStringLiteral("lib")).isEmpty());
}

// ---- The capacity check counts what the build adds ----------------------------------------

TEST(DiscBuildCapacity, PlayersAndRuntimeCountOnTheDisc) {
    Folders s;
    writeBytes(s.menu(QStringLiteral("lib/libQt6Core.so.6")), QByteArray(1000, 'x'));
    writeBytes(s.menu(Disc::autorunProgram()), QByteArray(100, 'w'));
    const QString video = s.video(QStringLiteral("a.avi")); // 5 bytes
    MovieListModel list;
    QList<MovieRecord> records{MovieRecord{}, MovieRecord{}};
    records[1].discPath = QStringLiteral("a.avi");
    records[1].source = video;
    list.loadRecords(records, 1);
    const qint64 player = DiscBuild::playerBytes(s.appDir(), false, false);
    const qint64 runtime = DiscBuild::playerBytes(s.appDir(), true, false);
    EXPECT_EQ(player, 12);
    EXPECT_EQ(runtime, 1012);
    EXPECT_EQ(DiscBuild::playerBytes(s.appDir(), true, true), 1112); // Orvo.exe asked for
    EXPECT_EQ(MovieChecks::CheckMovieFiles(list, 0, true, player).total, 5 + 12);
    EXPECT_EQ(MovieChecks::CheckMovieFiles(list, 0, true, runtime).total, 5 + 1012);
}

// ---- The closing message --------------------------------------------------------------------

// Done: what to do with the folder, and which folder it is.
TEST(DiscBuildMessage, NamesTheFolderBuilt) {
    Folders s;
    DiscBuild build(s.input({{QStringLiteral("a.avi"), s.video(QStringLiteral("a.avi"))}}));
    build.layOut();
    ASSERT_TRUE(build.report().ok()) << build.report().failures.join('\n').toStdString();
    const MessageRequest m = build.finalMessage();
    EXPECT_EQ(m.caption, QStringLiteral("完了"));
    EXPECT_EQ(m.icon, MsgIcon::Exclamation);
    EXPECT_EQ(m.text,
              QStringLiteral("このフォルダの中身を動画ファイルと一緒にCDに焼いてください\r\n") +
                  QDir::toNativeSeparators(QDir::cleanPath(s.project())));
}

// A movie whose video is gone is listed, as the image lists it; a runtime an earlier build
// copied stays in the folder, and the message says so with its size.
TEST(DiscBuildMessage, ListsEveryMovieLeftOutAndAnEarlierRuntime) {
    Folders s;
    writeBytes(s.project() + QStringLiteral("lib/libQt6Core.so.6"), QByteArray(3 << 19, 'x'));
    writeBytes(s.project() + QStringLiteral("qt.conf"), QByteArray(1 << 19, 'x'));
    DiscBuild build(s.input({{QStringLiteral("a.avi"), s.video(QStringLiteral("a.avi"))},
                             {QStringLiteral("旅\\b.avi"), s.video(QStringLiteral("b.avi"), false)},
                             {QStringLiteral("c.avi"), QString()}}));
    build.layOut();
    ASSERT_EQ(build.report().failures.size(), 2)
        << build.report().failures.join('\n').toStdString();
    EXPECT_TRUE(build.report().failures[0].startsWith(QStringLiteral("2番の動画")));
    EXPECT_TRUE(build.report().failures[1].startsWith(QStringLiteral("3番の動画")));
    EXPECT_TRUE(QFileInfo(s.project() + QStringLiteral("旅")).isDir());
    const MessageRequest m = build.finalMessage();
    EXPECT_EQ(m.caption, QStringLiteral("注意"));
    EXPECT_EQ(m.icon, MsgIcon::Exclamation);
    for (const QString& said :
         {QDir::toNativeSeparators(QDir::cleanPath(s.project())), QStringLiteral("2番の動画"),
          QStringLiteral("b.avi"), QStringLiteral("3番の動画"),
          QStringLiteral("ランタイム（2.0 MiB）")})
        EXPECT_TRUE(m.text.contains(said)) << said.toStdString() << "\n" << m.text.toStdString();
    EXPECT_EQ(readBytes(s.project() + QStringLiteral("qt.conf")).size(), 1 << 19);

    // The image lists the same movies in the same words.
    const QStringList image = DiscImage::plan(build.input()).skipped;
    EXPECT_EQ(image, build.report().failures);

    // With the box ticked the runtime is the program's, and nothing is said of an earlier one.
    DiscBuildInput in = s.input();
    in.runtime = true;
    writeBytes(s.menu(QStringLiteral("qt.conf")), "[Paths]\n");
    DiscBuild again(in);
    again.layOut();
    EXPECT_TRUE(again.report().notes.isEmpty());
}

// ---- The job from the main window -----------------------------------------------------------

TEST(DiscBuildJobTest, ShowsTheFolderThenTheMessage) {
    Folders s;
    TestSupport::ScriptedMessages messages;
    QWidget window;
    QList<QUrl> opened;
    auto* job = new DiscBuildJob(&window, s.input(), [&](const QUrl& url) {
        opened << url;
        return true;
    });
    QSignalSpy finished(job, &DiscBuildJob::finished);
    job->start();
    ASSERT_TRUE(finished.wait(10000));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QDir(opened[0].toLocalFile()), QDir(s.project()));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].caption, QStringLiteral("完了"));
    EXPECT_EQ(readBytes(s.project() + QStringLiteral("orvo")), "player");
}

TEST(DiscBuildJobTest, AFolderThatCannotBeShownIsSaid) {
    Folders s;
    TestSupport::ScriptedMessages messages;
    QWidget window;
    auto* job = new DiscBuildJob(&window, s.input(), [](const QUrl&) { return false; });
    QSignalSpy finished(job, &DiscBuildJob::finished);
    job->start();
    ASSERT_TRUE(finished.wait(10000));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].caption, QStringLiteral("注意"));
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("」を表示できません")));
}

// ---- Showing the folder ----------------------------------------------------------------------

// Receives the file URLs the desktop would open.
class Opened : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

// The file manager is asked of xdg-mime on the search path: none there, one that knows no
// program for folders, one that names a file manager.
TEST(FolderViewTest, ShowsAFolderOnlyWhereAFileManagerOpensIt) {
    TestSupport::TempFolder tmp;
    const QByteArray path = qgetenv("PATH");
    Opened opened;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
    const QString bin = tmp.file(QStringLiteral("bin"));
    QDir().mkpath(bin);
    qputenv("PATH", QFile::encodeName(bin));
    EXPECT_TRUE(FolderView::fileManager().isEmpty());
    EXPECT_FALSE(FolderView::show(tmp.path()));

    const auto xdgMime = [&](const QByteArray& answer) {
        const QString script = bin + QStringLiteral("/xdg-mime");
        writeBytes(script, "#!/bin/sh\n[ \"$*\" = 'query default inode/directory' ] && " + answer +
                               "\nexit 0\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    xdgMime("true");
    EXPECT_TRUE(FolderView::fileManager().isEmpty());
    EXPECT_FALSE(FolderView::show(tmp.path()));
    EXPECT_TRUE(opened.urls.isEmpty());

    xdgMime("echo files.desktop");
    EXPECT_EQ(FolderView::fileManager(), QStringLiteral("files.desktop"));
    EXPECT_TRUE(FolderView::show(tmp.path()));
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(QDir(opened.urls[0].toLocalFile()), QDir(tmp.path()));
    qputenv("PATH", path);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

// ---- From the command line ------------------------------------------------------------------

// Runs bexel --build-disc from a program folder holding a copy of the built editor.
struct CommandRun {
    int exitCode = -1;
    QString out, err;
};

CommandRun runBexel(const QString& appDir, const QStringList& args,
                    const QStringList& command = {QStringLiteral("--build-disc")}) {
    const QString bexel = appDir + QStringLiteral("bexel");
    QFile::remove(bexel);
    EXPECT_TRUE(
        QFile::copy(qEnvironmentVariable("BEXEL_APPDIR") + QStringLiteral("/bexel"), bexel));
    QProcess p;
    p.setProgram(bexel);
    p.setArguments(command + args);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM")); // no display is needed at all
    p.setProcessEnvironment(env);
    p.start();
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

TEST(DiscBuildCommand, BuildsTheSavedProjectAndSaysWhatFailed) {
    Folders s;
    writeBytes(s.menu(QStringLiteral("lib/libQt6Core.so.6")), "qt");
    QList<MovieRecord> movies{{QStringLiteral("一"),
                               3,
                               QStringLiteral("320ｘ240"),
                               {},
                               {},
                               QStringLiteral("旅行\\b.avi"),
                               s.video(QStringLiteral("a.avi"))}};
    Disc::MenuSettings settings = MenuData::startValues();
    settings.menuTitle = QStringLiteral("旅行");
    ASSERT_TRUE(MenuData::SaveProject(s.project(), settings, movies).ok);

    const CommandRun ok = runBexel(s.appDir(), {s.project(), QStringLiteral("--runtime")});
    EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString();
    EXPECT_TRUE(ok.out.contains(QStringLiteral("→ いいえ"))) << ok.out.toStdString();
    EXPECT_TRUE(ok.out.contains(QStringLiteral("ランタイム：")));
    EXPECT_TRUE(ok.out.contains(QDir::toNativeSeparators(QDir::cleanPath(s.project()))));
    EXPECT_TRUE(QFileInfo(s.project() + QStringLiteral("旅行")).isDir());
    EXPECT_TRUE(QFileInfo::exists(s.video(QStringLiteral("a.avi"), false))); // never renamed
    EXPECT_FALSE(QFileInfo::exists(s.project() + Disc::changedNamesFile()));
    EXPECT_EQ(readBytes(s.project() + QStringLiteral("lib/libQt6Core.so.6")), "qt");
    EXPECT_EQ(Disc::storedAutorunOpen(DiscFolder(s.project(), {})), QStringLiteral("Orvo.exe"));

    QFile::remove(s.menu(Disc::playerProgram()));
    const CommandRun failed = runBexel(s.appDir(), {s.project()});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.err.contains(QStringLiteral("プレーヤー"))) << failed.err.toStdString();

    const CommandRun wrong = runBexel(s.appDir(), {});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_TRUE(wrong.err.startsWith(QStringLiteral("使い方：bexel --build-disc")))
        << wrong.err.toStdString();
    // A folder that is not there is said to be missing.
    const CommandRun missing = runBexel(s.appDir(), {QStringLiteral("/nonexistent")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("「/nonexistent」がありません")))
        << missing.err.toStdString();

    // A count past the table's 70 movies is said, not passed over.
    clsIniFile().SetValue(2000, s.project() + QStringLiteral("data/Movie.ini"),
                          QStringLiteral("Title"), QStringLiteral("FileNum"));
    const CommandRun past = runBexel(s.appDir(), {s.project()});
    EXPECT_EQ(past.exitCode, 1);
    EXPECT_TRUE(past.err.contains(QStringLiteral("1930"))) << past.err.toStdString();
}

// Without a display: the help and the version are printed, in the editor's language.
TEST(DiscBuildCommand, HelpAndVersionNeedNoDisplay) {
    Folders s;
    for (const QString& option : {QStringLiteral("--help"), QStringLiteral("--version")}) {
        SCOPED_TRACE(option.toStdString());
        const CommandRun run = runBexel(s.appDir(), {}, {option});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(option == QStringLiteral("--help")
                                         ? QStringLiteral("使い方：bexel --build-image")
                                         : QStringLiteral("bexel 0.")))
            << run.out.toStdString();
    }
}

TEST(DiscBuildCommand, AnAutorunLinkedOutOfTheProjectFailsAndNoOtherFileIsWritten) {
    Folders s;
    writeBytes(s.root.file(QStringLiteral("outside/autorun.inf")), "theirs");
    ASSERT_TRUE(QFile::link(s.root.file(QStringLiteral("outside/autorun.inf")),
                            s.project() + Disc::autorunFile()));
    const CommandRun run = runBexel(s.appDir(), {s.project()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.out.contains(QStringLiteral("autorun.inf を書き込みました")))
        << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("autorun.inf を書き込めませんでした")))
        << run.err.toStdString();
    EXPECT_EQ(readBytes(s.root.file(QStringLiteral("outside/autorun.inf"))), "theirs");
    // The program's own settings file is no stand-in for a refused path.
    EXPECT_FALSE(QFileInfo::exists(s.appDir() + QStringLiteral("bexel.ini")));
}

} // namespace

#include "disc_build_test.moc"
