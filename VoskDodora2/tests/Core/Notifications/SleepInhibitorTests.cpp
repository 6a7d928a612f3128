/*
 * Covers the two halves of keeping the computer awake while agents work. AgentBackgroundTasks
 * turns its set of runs into setHeld calls, checked with a recording inhibitor.
 * LogindSleepInhibitor turns setHeld into a request to logind and keeps the descriptor it gets
 * back, checked against a fake manager on a private bus. The answers from logind arrive
 * asynchronously, so those tests wait for a state and use short bounded waits to show that nothing
 * more happens.
 */
#include "Core/Notifications/AgentBackgroundTasks.h"
#include "Core/Notifications/LogindSleepInhibitor.h"

#include "Core/Notifications/RecordingSleepInhibitor.h"
#include "Support/FakeLogindManager.h"
#include "Support/PrivateSessionBus.h"

#include "CapturingLogger.h"
#include "RunTask.h"

#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// Fills in just the id and a subtitle; the id is what insert and end go by.
AgentBackgroundTasks::Run backgroundRun(const QUuid& runID)
{
    AgentBackgroundTasks::Run made;
    made.runID = runID;
    made.subtitle = QStringLiteral("Working...");
    return made;
}

TEST(AgentBackgroundTasksSleepTest, TheInhibitorIsHeldFromTheFirstRunUntilTheLastOneEnds)
{
    AgentBackgroundTasks tasks;
    auto inhibitor = std::make_shared<RecordingSleepInhibitor>();
    tasks.setSleepInhibitor(inhibitor);
    EXPECT_TRUE(inhibitor->calls().empty()) << "nothing runs yet";

    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    tasks.insert(backgroundRun(first));
    tasks.insert(backgroundRun(second));
    // Inserting the same id again must not count as another run; otherwise the single end below
    // would leave it held.
    tasks.insert(backgroundRun(second));
    EXPECT_EQ(inhibitor->calls(), std::vector<bool>{true});
    tasks.end(first);
    // An unknown id is ignored and does not end the run that remains.
    tasks.end(QUuid::createUuid());
    EXPECT_EQ(inhibitor->calls(), std::vector<bool>{true}) << "a run is still there";
    tasks.end(second);
    EXPECT_EQ(inhibitor->calls(), (std::vector<bool>{true, false}));

    tasks.insert(backgroundRun(first));
    auto replacement = std::make_shared<RecordingSleepInhibitor>();
    tasks.setSleepInhibitor(replacement);
    // The first pair comes from the earlier runs. The third call is from inserting first again,
    // and the fourth from the swap, which releases the old inhibitor although the run goes on.
    EXPECT_EQ(inhibitor->calls(), (std::vector<bool>{true, false, true, false})) << "the one let go is released";
    EXPECT_EQ(replacement->calls(), std::vector<bool>{true}) << "the new one is held for the run";
    // Taking the inhibitor away releases it even though a run is still there.
    tasks.setSleepInhibitor(nullptr);
    EXPECT_EQ(replacement->calls(), (std::vector<bool>{true, false}));
    // Ends the last run with no inhibitor set, which has to work as well.
    tasks.end(first);
}

// logind on a bus of the test's own, played by a fake manager.
class LogindSleepInhibitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!bus.unavailableReason().isEmpty())
            GTEST_SKIP() << bus.unavailableReason().toStdString();
    }
    // Counts across all inhibitors of a test, as they share one captured log.
    qsizetype unavailableNotices() const
    {
        const auto events = logger->events();
        return std::count_if(events.begin(), events.end(), [](const auto& event) {
            return event.message == QStringLiteral("The system's sleep inhibitor is not available");
        });
    }

    testsupport::ScopedCapturingLogger logger;
    PrivateSessionBus bus;
};

TEST_F(LogindSleepInhibitorTest, LogindsDescriptorIsKeptOpenWhileHeldAndClosedOnRelease)
{
    FakeLogindManager logind(bus.connect(QStringLiteral("logind")));
    ASSERT_TRUE(logind.registerOnBus());
    LogindSleepInhibitor inhibitor(bus.connect(QStringLiteral("application")));

    inhibitor.setHeld(true);
    ASSERT_TRUE(testsupport::waitUntil([&] { return inhibitor.isHolding(); }));
    ASSERT_EQ(logind.inhibitions.size(), 1);
    EXPECT_EQ(logind.inhibitions[0].what, QStringLiteral("sleep:idle"));
    EXPECT_EQ(logind.inhibitions[0].who, QStringLiteral("Tarnwick"));
    EXPECT_EQ(logind.inhibitions[0].why, QStringLiteral("An agent is working"));
    EXPECT_EQ(logind.inhibitions[0].mode, QStringLiteral("block"));
    // The manager learns of the descriptor on its own side of the bus, so its count is waited for.
    EXPECT_TRUE(testsupport::waitUntil([&] { return logind.heldCount() == 1; }));
    inhibitor.setHeld(true);
    // The wait is expected to run out: for 300 ms no second request may arrive after the repeated
    // setHeld.
    EXPECT_FALSE(testsupport::waitUntil([&] { return logind.inhibitions.size() > 1; }, std::chrono::milliseconds(300)))
        << "one inhibitor at a time";

    inhibitor.setHeld(false);
    // Checked without waiting, because a release takes effect within the call; only the manager's
    // view of the closed descriptor comes later.
    EXPECT_FALSE(inhibitor.isHolding());
    EXPECT_TRUE(testsupport::waitUntil([&] { return logind.heldCount() == 0; })) << "the descriptor was closed";

    // The join makes sure the call has returned, and the wait that follows runs this thread's
    // event loop, where the answer can then be handled.
    std::thread([&] { inhibitor.setHeld(true); }).join();
    ASSERT_TRUE(testsupport::waitUntil([&] { return inhibitor.isHolding(); })) << "asked from another thread";
    EXPECT_EQ(logind.inhibitions.size(), 2);

    // No event loop runs between these three calls, so the answer to the request can only be
    // handled once the hold has been given up. The third inhibition must therefore reach the
    // manager and still end with nothing held.
    inhibitor.setHeld(false);
    inhibitor.setHeld(true);
    inhibitor.setHeld(false);
    ASSERT_TRUE(testsupport::waitUntil([&] { return logind.inhibitions.size() == 3; }));
    EXPECT_TRUE(testsupport::waitUntil([&] { return logind.heldCount() == 0; }))
        << "an answer that comes after the release is let go";
    EXPECT_FALSE(inhibitor.isHolding());
}

TEST_F(LogindSleepInhibitorTest, WithoutLogindNothingIsHeldAndNothingFails)
{
    LogindSleepInhibitor inhibitor(bus.connect(QStringLiteral("application")));
    inhibitor.setHeld(true);
    // The failure is logged instead of reported to the caller, and once per inhibitor.
    ASSERT_TRUE(testsupport::waitUntil([&] { return unavailableNotices() == 1; }));
    EXPECT_FALSE(inhibitor.isHolding());

    FakeLogindManager late(bus.connect(QStringLiteral("logind")));
    ASSERT_TRUE(late.registerOnBus());
    // Released and held again, since repeating setHeld(true) alone would not count as a new
    // request and would prove nothing about asking again.
    inhibitor.setHeld(false);
    inhibitor.setHeld(true);
    EXPECT_FALSE(testsupport::waitUntil([&] { return !late.inhibitions.isEmpty(); }, std::chrono::milliseconds(300)))
        << "an unavailable logind is not asked again";

    // The socket path does not exist, so this connection is not open from the start, in contrast
    // to the bus above that merely lacks logind.
    LogindSleepInhibitor nowhere(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                              QStringLiteral("nowhere")));
    nowhere.setHeld(true);
    // The total is 2: one notice from the first inhibitor and one from this one.
    EXPECT_TRUE(testsupport::waitUntil([&] { return unavailableNotices() == 2; })) << "no bus at all";
    EXPECT_FALSE(nowhere.isHolding());
    // Qt keeps a named connection until it is disconnected by that name.
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
}

} // namespace
} // namespace vosk::testing
