/*
 * Checks how display configurations travel from reads and pushes to subscribers.
 * DisplayConfigurationFollower shares one running source among its subscribers, while
 * DisplayReading gets reports through a commands object, preferring pushes and falling back to
 * polling. FakeDisplayCommands scripts that side: queued reports are handed out first, then the
 * steady one, and reads and log lines are recorded for the checks. Tests take configurations from
 * a channel in order, so a delivery that should have been skipped shows up as a wrong value in the
 * next call.
 */
#include "RIDuzudidodUravavi/Displays/DisplayConfigurationFollower.h"
#include "RIDuzudidodUravavi/Displays/DisplayReading.h"

#include "Support/FakeDisplayCommands.h"

#include "RunTask.h"

#include <gtest/gtest.h>

using namespace riduzudidoduravavi;
using simtest::FakeDisplayCommands;
using std::chrono::milliseconds;

namespace {

using Configurations = radureriredad::AsyncChannel<SimulatorDisplayConfiguration>;

// Builds a settled-looking configuration without a tracker, so the test picks the generation
// itself. The active display is taken from the display list, which keeps the two in agreement.
SimulatorDisplayConfiguration configurationOf(const QString& uniqueID, quint64 generation)
{
    SimulatorDisplayConfiguration configuration;
    configuration.generation = generation;
    configuration.displays = {simtest::integratedDisplay(uniqueID, SimulatorDisplayActivity::active)};
    configuration.active = SimulatorDisplayConfiguration::ActiveDisplay::identified(configuration.displays.front());
    return configuration;
}

// Gives the text none when the active display carries no display, so a comparison fails with a
// readable value instead of dereferencing nothing.
QString activeIDOf(const SimulatorDisplayConfiguration& configuration)
{
    return configuration.active.display() ? configuration.active.display()->uniqueID : QStringLiteral("none");
}

// Runs the channel's next() to completion. An ended stream is turned into an exception, so a test
// that expects one more value fails there and does not read an empty optional.
SimulatorDisplayConfiguration nextOf(const Configurations& channel)
{
    const std::optional<SimulatorDisplayConfiguration> value = testsupport::runTask(channel.next(duzudevi::CancellationToken()));
    if (!value)
        throw std::runtime_error("the stream ended");
    return *value;
}

} // namespace

TEST(DisplayConfigurationFollower, StartsOnceRepeatsTheLastToNewcomersAndSkipsEqualDeliveries)
{
    auto follower = std::make_shared<DisplayConfigurationFollower>();
    int starts = 0;
    std::optional<duzudevi::CancellationToken> stop;
    // Stands in for the work that feeds the follower. It counts how often it is started and keeps
    // the token, through which the test later sees whether the follower asked it to stop.
    const auto start = [&](duzudevi::CancellationToken token) {
        ++starts;
        stop = token;
    };

    follower->deliver(configurationOf(QStringLiteral("A"), 1)); // nobody listens: not kept
    const Configurations first = follower->subscribe(milliseconds(250), start);
    // The second of these equal deliveries must be dropped. If it were passed on, the second value
    // read from the first channel would be generation 1 again instead of 2.
    follower->deliver(configurationOf(QStringLiteral("A"), 1));
    follower->deliver(configurationOf(QStringLiteral("A"), 1));
    // Joins while the source is already running, so start is not called again and the count stays
    // at 1.
    const Configurations second = follower->subscribe(milliseconds(50), start);
    follower->deliver(configurationOf(QStringLiteral("B"), 2));

    EXPECT_EQ(starts, 1);
    // The shortest interval asked for by a current subscriber wins: 50 ms out of 250 and 50.
    EXPECT_EQ(follower->pollingInterval(milliseconds(250)), milliseconds(50));
    EXPECT_EQ(nextOf(first).generation, 1u);
    EXPECT_EQ(nextOf(first).generation, 2u);
    EXPECT_EQ(nextOf(second).generation, 1u) << "a newcomer hears the last configuration first";
    EXPECT_EQ(nextOf(second).generation, 2u);

    second.cancel();
    EXPECT_EQ(follower->pollingInterval(milliseconds(250)), milliseconds(250)) << "the fast subscriber left";
    // One subscriber is left, so the shared source has to keep running. Cancelling that one too is
    // what cancels the token.
    EXPECT_FALSE(stop->isCancelled());
    first.cancel();
    EXPECT_TRUE(stop->isCancelled()) << "the last subscriber stops the following";
    EXPECT_FALSE(follower->isFollowing());

    // Following ended with the last subscriber, so this subscription calls start a second time.
    const Configurations third = follower->subscribe(milliseconds(250), start);
    EXPECT_EQ(starts, 2);
    follower->deliver(configurationOf(QStringLiteral("B"), 2));
    EXPECT_EQ(nextOf(third).generation, 2u) << "the last configuration was forgotten, so this one is new";
    third.cancel();
}

TEST(DisplayFollowing, PollsWhenThereAreNoPushesAndLogsItOnce)
{
    // Both rounds expect the same deliveries. Switching logging off may change nothing but the log
    // count, from 1 to 0.
    for (const bool logs : {true, false}) {
        auto commands = std::make_shared<FakeDisplayCommands>();
        commands->logs = logs;
        // Two equal A reports come before the steady B. The second A is read but not delivered, so
        // the second value taken from the channel has to be B.
        commands->queued = {simtest::activeReport(QStringLiteral("A")), simtest::activeReport(QStringLiteral("A"))};
        commands->steady = simtest::activeReport(QStringLiteral("B"));
        const Configurations configurations = DisplayReading::followConfigurations(commands, milliseconds(5));
        EXPECT_EQ(activeIDOf(nextOf(configurations)), QStringLiteral("A"));
        EXPECT_EQ(activeIDOf(nextOf(configurations)), QStringLiteral("B")) << "the equal second read is not delivered";
        configurations.cancel();
        EXPECT_EQ(commands->log.count(QStringLiteral("Polling the display configuration, as display pushes are unavailable: "
                                                     "no display updates service")),
                  logs ? 1 : 0);
        EXPECT_EQ(commands->log.count(QStringLiteral("Display pushes ended")), 0);
    }
}

TEST(DisplayFollowing, FollowsPushesAndPollsOnceTheyEnd)
{
    auto commands = std::make_shared<FakeDisplayCommands>();
    commands->steady = simtest::activeReport(QStringLiteral("A"));
    // The test keeps its own handle on the channel given to the fake, so it can send, finish or
    // fail the pushes while they are being followed.
    radureriredad::AsyncChannel<SimulatorDisplayReport> pushes;
    commands->pushes = pushes;
    const Configurations configurations = DisplayReading::followConfigurations(commands);
    EXPECT_EQ(activeIDOf(nextOf(configurations)), QStringLiteral("A")) << "the first read";
    pushes.send(simtest::activeReport(QStringLiteral("B")));
    EXPECT_EQ(activeIDOf(nextOf(configurations)), QStringLiteral("B"));
    // Noted before the pushes finish, so a higher count afterwards shows that reading resumed.
    const int readsBeforeEnd = commands->reads;

    // Set before finish(), so that the polling that follows finds it. C appeared neither in the
    // first read nor in a push, so receiving it proves that a new read was made.
    commands->steady = simtest::activeReport(QStringLiteral("C"));
    pushes.finish();
    EXPECT_EQ(activeIDOf(nextOf(configurations)), QStringLiteral("C")) << "polling after the pushes ended";
    EXPECT_GT(commands->reads, readsBeforeEnd);
    // An orderly end has its own message, different from the one logged when pushes are
    // unavailable or fail.
    EXPECT_EQ(commands->log.count(QStringLiteral("Display pushes ended, polling the display configuration")), 1);
    configurations.cancel();
}

TEST(DisplayFollowing, AFailedPushStreamFallsBackToPolling)
{
    auto commands = std::make_shared<FakeDisplayCommands>();
    commands->steady = simtest::activeReport(QStringLiteral("A"));
    radureriredad::AsyncChannel<SimulatorDisplayReport> pushes;
    commands->pushes = pushes;
    const Configurations configurations = DisplayReading::followConfigurations(commands);
    // Waits for the first read to be delivered, so the steady report can then be changed without
    // affecting that first value.
    nextOf(configurations);
    commands->steady = simtest::activeReport(QStringLiteral("B"));
    // The first text of the error is the one expected in the log line. The failure itself does not
    // reach the subscriber, whose channel goes on with B from polling.
    pushes.fail(std::make_exception_ptr(duzudevi::UserFacingError(QStringLiteral("guest went away"), QStringLiteral("gone"))));
    EXPECT_EQ(activeIDOf(nextOf(configurations)), QStringLiteral("B"));
    EXPECT_EQ(commands->log.count(QStringLiteral("as display pushes are unavailable: guest went away")), 1);
    configurations.cancel();
}

TEST(DisplayFollowing, StoppingWhilePushesRunLogsNothingAndEndsThePushes)
{
    auto commands = std::make_shared<FakeDisplayCommands>();
    commands->steady = simtest::activeReport(QStringLiteral("A"));
    radureriredad::AsyncChannel<SimulatorDisplayReport> pushes;
    bool pushesEnded = false;
    // Reports when the push channel is terminated, which shows that cancelling the configurations
    // also reaches the stream behind them.
    pushes.onTermination([&] { pushesEnded = true; });
    commands->pushes = pushes;
    const Configurations configurations = DisplayReading::followConfigurations(commands);
    nextOf(configurations);
    configurations.cancel();
    // Leaves time for the cancellation to reach the push channel, and for a wrong fallback to
    // polling to write its log line, before both are checked.
    testsupport::runTask(duzudevi::sleepFor(milliseconds(30), duzudevi::CancellationToken()));
    EXPECT_TRUE(pushesEnded);
    // Stopping on request must not be mistaken for pushes that ended by themselves, which would be
    // logged.
    EXPECT_EQ(commands->log.text(), QString());
}

TEST(DisplaySettling, WaitsOutATransitionAndGivesUpAtTheDeadline)
{
    const SimulatorDisplayReport moving = SimulatorDisplayReport::transitioning(std::nullopt);
    auto settling = std::make_shared<FakeDisplayCommands>();
    // Three transitioning reports are followed by a settled one, so exactly four reads are
    // expected: three that are waited out and one that ends the wait. The deadline of 5000 ms is
    // generous so that it does not decide the result.
    settling->queued = {moving, moving, moving};
    settling->steady = simtest::activeReport(QStringLiteral("A"));
    const SimulatorDisplayConfiguration settled =
        testsupport::runTask(DisplayReading::settledConfiguration(settling, milliseconds(5000), duzudevi::CancellationToken()));
    EXPECT_EQ(settling->reads, 4);
    EXPECT_TRUE(settled.phase.settled);
    EXPECT_EQ(activeIDOf(settled), QStringLiteral("A"));

    // This fake reports a transition on every read, so the 50 ms deadline is what ends the wait.
    // More than one read shows that it kept trying until then.
    auto stuck = std::make_shared<FakeDisplayCommands>();
    stuck->steady = moving;
    const SimulatorDisplayConfiguration unsettled =
        testsupport::runTask(DisplayReading::settledConfiguration(stuck, milliseconds(50), duzudevi::CancellationToken()));
    EXPECT_FALSE(unsettled.phase.settled) << "past the deadline the transitioning configuration is returned, not an error";
    EXPECT_GT(stuck->reads, 1);

    // A read that fails is not retried like a transition: the error comes out after a single read,
    // without waiting for the deadline.
    auto failing = std::make_shared<FakeDisplayCommands>();
    failing->readFailure = QStringLiteral("display info unreachable");
    EXPECT_THROW(testsupport::runTask(DisplayReading::settledConfiguration(failing, milliseconds(50), duzudevi::CancellationToken())),
                 duzudevi::UserFacingError);
    EXPECT_EQ(failing->reads, 1);
}

TEST(DisplayReading, ResolvingOnceTakesOneNumberAndOneReportAndRaisesNoUndecidedCase)
{
    // Checks the use of sequence numbers from outside. Asking for a number takes one itself, so if
    // before is 7, the read takes 8 and the second check gets 9, which is before + 2.
    const auto resolveOnce = [](const SimulatorDisplayReport& report) {
        auto commands = std::make_shared<FakeDisplayCommands>();
        commands->steady = report;
        const quint64 before = commands->tracker.nextSequence();
        const SimulatorDisplayResolution resolution =
            testsupport::runTask(DisplayReading::resolveOnce(commands, duzudevi::CancellationToken()));
        EXPECT_EQ(commands->reads, 1);
        EXPECT_EQ(commands->tracker.nextSequence(), before + 2) << "one number for the read";
        return resolution;
    };

    // A single resolve does not wait for the layout to settle. The transition is returned as a
    // result.
    EXPECT_TRUE(resolveOnce(SimulatorDisplayReport::transitioning(std::nullopt)).isTransitioning());

    // A report that arrived but could not be used becomes a fallback of kind unreadable, not an
    // exception.
    const SimulatorDisplayResolution unreadable =
        resolveOnce(SimulatorDisplayReport::failed(SimulatorCoreDeviceError::malformed(QStringLiteral("Report is not current"))));
    // An ASSERT is used because the next line dereferences the result; an EXPECT would carry on
    // with nothing there.
    ASSERT_TRUE(unreadable.asFallback());
    EXPECT_EQ(unreadable.asFallback()->kind, SimulatorDisplayFallback::Kind::unreadable);

    const SimulatorDisplay asleep = simtest::integratedDisplay(QStringLiteral("A"), SimulatorDisplayActivity::inactive);
    const SimulatorDisplayResolution sole = resolveOnce(SimulatorDisplayReport::displays({asleep}));
    ASSERT_TRUE(sole.asTarget());
    EXPECT_TRUE(sole.asTarget()->isSole()) << "a sole integrated display is the target even when it is not active";
    EXPECT_EQ(sole.asTarget()->interactionDisplay(), SimulatorInteractionDisplay::identified(asleep));

    // Here the read itself fails, unlike the failed report above that was delivered normally, so
    // the caller gets an exception.
    auto failing = std::make_shared<FakeDisplayCommands>();
    failing->readFailure = QStringLiteral("the simulator is gone");
    EXPECT_THROW(testsupport::runTask(DisplayReading::resolveOnce(failing, duzudevi::CancellationToken())), duzudevi::UserFacingError)
        << "a failure of the read itself reaches the caller unchanged";
}
