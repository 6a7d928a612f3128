/*
 * Checks how a registered background run ends once its chat turn is over. finish puts the closing
 * line on the run, then keeps it registered until the follow-up work is done or a delay passes,
 * whichever comes first. The delays come from ManualSleeps, so a test decides when one runs out,
 * and FirstOutcome stands for the follow-up work. The removal may arrive in a later turn of the
 * event loop, which is why the tests wait for it.
 */
#include "Core/Notifications/AgentBackgroundTasks.h"

#include "Foundation/FirstOutcome.h"
#include "Support/ManualSleeps.h"

#include "RunTask.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using namespace std::chrono_literals;

const QString closingLine = QStringLiteral("Tarnwick finished");

// A holder whose delays run out when the test says so, with one run of a
// chat turn registered.
class AgentBackgroundTasksFinishTests : public ::testing::Test {
protected:
    AgentBackgroundTasksFinishTests()
    {
        tasks.insert({runID, QStringLiteral("project-1"), QStringLiteral("Garden"), QStringLiteral("Working..."),
                      std::nullopt, QStringLiteral("Paused. Open Tarnwick to resume"), [] {}});
    }

    bool isRegistered() const { return tasks.run(runID).has_value(); }

    // Declared before tasks, which takes its sleep function on construction; members are built in
    // this order and destroyed in reverse, so the sleeps outlive the holder.
    testing::ManualSleeps sleeps;
    AgentBackgroundTasks tasks{sleeps.function()};
    const QUuid runID = QUuid::createUuid();
    // Held through a pointer so a test can drop the work without settling it.
    std::shared_ptr<duzudevi::FirstOutcome<void>> adRequest = std::make_shared<duzudevi::FirstOutcome<void>>();
};

TEST_F(AgentBackgroundTasksFinishTests, TheRunShowsTheClosingLineUntilItsFollowUpWorkIsDone)
{
    tasks.finish(runID, closingLine, adRequest->future(), 15s);

    const auto run = tasks.run(runID);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->subtitle, closingLine);
    EXPECT_EQ(run->endingSubtitle, closingLine);
    ASSERT_EQ(sleeps.sleeps().size(), 1u);
    EXPECT_EQ(sleeps.sleeps()[0].duration, 15s);
    // Gives queued work 50 ms to remove the run by mistake; checking at once would pass even if
    // the removal were already on its way.
    EXPECT_FALSE(testsupport::waitUntil([&] { return !isRegistered(); }, 50ms)) << "it waits for the work";

    adRequest->settle();
    EXPECT_TRUE(testsupport::waitUntil([&] { return !isRegistered(); }));
    EXPECT_TRUE(sleeps.isCancelled(0)) << "the delay is not needed any more";
    EXPECT_TRUE(tasks.isEmpty());
}

// The delay limits only how long the run is shown. Its end must leave the work's future untouched,
// and the work settling later must not disturb the holder, from which the run is already gone.
TEST_F(AgentBackgroundTasksFinishTests, TheRunEndsWhenTheDelayPassesAndTheWorkGoesOn)
{
    tasks.finish(runID, closingLine, adRequest->future(), 15s);
    ASSERT_EQ(sleeps.sleeps().size(), 1u);

    sleeps.runOut(0);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !isRegistered(); }));
    EXPECT_FALSE(adRequest->future().isFinished()) << "the work is never cancelled";
    adRequest->settle();
    EXPECT_TRUE(testsupport::waitUntil([&] { return adRequest->future().isFinished(); }));
    EXPECT_TRUE(tasks.isEmpty());
}

TEST_F(AgentBackgroundTasksFinishTests, FailedFollowUpWorkIsOverAllTheSame)
{
    tasks.finish(runID, closingLine, adRequest->future(), 15s);
    // Dropping the outcome unsettled ends its future without a result, which has to count as
    // finished work just as settle does.
    adRequest.reset();
    EXPECT_TRUE(testsupport::waitUntil([&] { return !isRegistered(); }));
}

// With no future there is nothing to wait for, so the run is removed within the call itself and no
// delay is started.
TEST_F(AgentBackgroundTasksFinishTests, WithoutFollowUpWorkTheRunEndsAtOnce)
{
    tasks.finish(runID, closingLine, std::nullopt, 15s);
    EXPECT_FALSE(isRegistered());
    EXPECT_TRUE(sleeps.sleeps().empty());
}

// finish has to look the run up before it starts a delay; the registered run keeps its own line
// and gets no ending line.
TEST_F(AgentBackgroundTasksFinishTests, AnUnknownRunIsLeftAloneAndNothingIsScheduled)
{
    const QUuid other = QUuid::createUuid();
    tasks.finish(other, closingLine, adRequest->future(), 15s);
    EXPECT_TRUE(sleeps.sleeps().empty());
    ASSERT_TRUE(isRegistered());
    EXPECT_EQ(tasks.run(runID)->subtitle, QStringLiteral("Working..."));
    EXPECT_FALSE(tasks.run(runID)->endingSubtitle);
}

TEST_F(AgentBackgroundTasksFinishTests, ANewProgressLineReplacesTheClosingLineButNotTheEndingLine)
{
    tasks.finish(runID, closingLine, adRequest->future(), 15s);
    tasks.updateSubtitle(runID, QStringLiteral("Still going"));
    EXPECT_EQ(tasks.run(runID)->subtitle, QStringLiteral("Still going"));
    // The two lines are stored separately: progress changes the shown one, while the line for the
    // ending stays as finish set it.
    EXPECT_EQ(tasks.run(runID)->endingSubtitle, closingLine);
    adRequest->settle();
    EXPECT_TRUE(testsupport::waitUntil([&] { return !isRegistered(); }));
}

} // namespace
} // namespace vosk
