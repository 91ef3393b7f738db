#include "Commands.h"
#include "JobRunner.h"
#include "TestSupport.h"

#include <QDir>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(JobRunner, ProgressArrivesOnTheOwnersThreadAndAThrowBecomesTheFailure) {
    JobRunner runner;
    QSignalSpy finished(&runner, &JobRunner::finished);
    QList<Qt::HANDLE> progressThreads;
    QObject::connect(&runner, &JobRunner::progressed, &runner, [&](int, qint64, qint64) {
        progressThreads.append(QThread::currentThreadId());
    });
    Qt::HANDLE workThread = nullptr;
    ASSERT_TRUE(runner.start([&] {
        workThread = QThread::currentThreadId();
        runner.progress(0, 1, 2);
        throw std::runtime_error("disk on fire");
    }));
    EXPECT_FALSE(runner.start([] {})) << "one piece of work at a time";
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(runner.running());
    EXPECT_EQ(runner.failure(), QStringLiteral("disk on fire"));
    EXPECT_NE(workThread, QThread::currentThreadId());
    EXPECT_EQ(progressThreads, QList<Qt::HANDLE>{QThread::currentThreadId()});

    // The next work starts with a clear failure and cancel flag, and sees a cancel.
    bool sawCancel = false;
    runner.cancel();
    ASSERT_TRUE(runner.start([&] {
        while (!runner.cancelFlag()->load())
            QThread::msleep(1);
        sawCancel = true;
    }));
    EXPECT_FALSE(runner.cancelRequested());
    runner.cancel();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(sawCancel);
    EXPECT_TRUE(runner.failure().isEmpty());
}

TEST(Commands, OneParserRefusesWrongLinesOfEveryCommand) {
    TestSupport::TempFolder tmp;
    const QString folder = tmp.path();
    struct Case {
        QStringList args;
    };
    const QList<Case> wrong = {
        {{}},
        {{"--unknown"}},
        {{"--build-disc"}},
        {{"--build-disc", folder, folder}},
        {{"--build-disc", folder, "--bogus"}},
        {{"--build-image", folder}},
        {{"--build-image", folder, "x.iso", "--runtime", "extra"}},
        {{"--burn", "image.iso"}},
        {{"--burn", "image.iso", "stdio:x", "--speed"}},
        {{"--burn", "image.iso", "stdio:x", "--speed", "-4"}},
    };
    for (const Case& c : wrong) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        EXPECT_EQ(Commands::run(c.args, folder), 2);
    }
    // A folder that is not there is no wrong line: the command fails and says so.
    EXPECT_EQ(Commands::run({"--build-disc", tmp.file("missing")}, folder), 1);
    EXPECT_EQ(Commands::run({"--build-image", tmp.file("missing"), tmp.file("x.iso")}, folder), 1);
    EXPECT_TRUE(Commands::isCommand("--build-disc"));
    EXPECT_TRUE(Commands::isCommand("--build-image"));
    EXPECT_TRUE(Commands::isCommand("--burn"));
    EXPECT_FALSE(Commands::isCommand("--help-me"));
    EXPECT_TRUE(QDir(folder).isEmpty()) << "a wrong line does nothing";
}

} // namespace
