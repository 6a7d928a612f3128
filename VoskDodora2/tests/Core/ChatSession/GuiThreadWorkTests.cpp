#include "Core/ChatSession/GuiThreadWork.h"

#include "ScopedHangGuard.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

const char* guiThreadWorkChildVariable = "TARNWICK_TEST_GUI_THREAD_WORK_CHILD";

// Runs only as the child of the test below: leaves GUI thread work queued
// and awaited when the program ends, as a quit in the middle of a turn does.
TEST(GuiThreadWorkChild, EndsWithWorkStillQueued)
{
    if (!qEnvironmentVariableIsSet(guiThreadWorkChildVariable))
        GTEST_SKIP() << "runs only as the child of GuiThreadWork.AProgramThatEndsWithWorkStillQueuedEnds";
    // Kept, as the application keeps a turn that awaits it, until the end.
    static auto* awaiting = new QCoro::Task<>(vosk::awaitGuiThreadWork([] {}));
    (void)awaiting;
}

} // namespace

TEST(GuiThreadWork, AProgramThatEndsWithWorkStillQueuedEnds)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(guiThreadWorkChildVariable), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=GuiThreadWorkChild.*")});
    const bool ended = child.waitForFinished(testsupport::hangLimitInMilliseconds);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    EXPECT_TRUE(ended) << "the program hung at its end";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
}
