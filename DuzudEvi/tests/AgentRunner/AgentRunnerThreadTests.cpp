#include "AgentRunner/AgentRunner.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>

// Meaningful as the process's first use of the shared runner: ctest also runs
// it alone ("AgentRunnerFirstMadeOnAWorker").
TEST(AgentRunnerThread, FirstAskedForOnAWorkerTheSharedRunnerStillLivesOnTheApplicationsThread)
{
    std::atomic<QThread*> madeOn = nullptr;
    QThreadPool::globalInstance()->start([&madeOn] { madeOn = duzudevi::AgentRunner::shared().thread(); });
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(30000));
    EXPECT_EQ(madeOn.load(), QCoreApplication::instance()->thread());
    EXPECT_EQ(duzudevi::AgentRunner::shared().thread(), QCoreApplication::instance()->thread());
}
