/*
 * Checks that launchTask logs a task's exception with its action name, and starts nothing when the
 * owner is already gone.
 */
#include "Foundation/TaskLauncher.h"
#include "CapturingLogger.h"
#include "RunTask.h"

#include <QCoroTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace duzudevi;

TEST(TaskLauncher, FailuresAreLoggedAndNeverEscape)
{
    testsupport::ScopedCapturingLogger logger;
    QObject owner;
    bool ran = false;
    launchTask(&owner, QStringLiteral("test_action"), [&]() -> QCoro::Task<> {
        // The sleep suspends the task, so the exception is thrown on a later resumption, when the
        // launching call can no longer catch it.
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        ran = true;
        throw std::runtime_error("went wrong");
    });
    // Waiting also keeps alive the locals that the task holds by reference. It is asserted because
    // first() needs a non-empty list.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !logger->events().isEmpty(); }));
    EXPECT_TRUE(ran);
    const auto event = logger->events().first();
    EXPECT_EQ(event.level, VidivLogLevel::error);
    EXPECT_EQ(event.field("action"), QStringLiteral("test_action"));
    EXPECT_EQ(event.field("error"), QStringLiteral("went wrong"));
}

TEST(TaskLauncher, WorkOfAnOwnerThatIsGoneDoesNotStart)
{
    bool ran = false;
    auto owner = std::make_unique<QObject>();
    // A QPointer turns null when its object is destroyed, so the launch below receives a null
    // owner.
    QPointer<QObject> gone = owner.get();
    owner.reset();
    launchTask(gone.data(), QStringLiteral("test_action"), [&]() -> QCoro::Task<> {
        ran = true;
        co_return;
    });
    EXPECT_FALSE(ran);
}
