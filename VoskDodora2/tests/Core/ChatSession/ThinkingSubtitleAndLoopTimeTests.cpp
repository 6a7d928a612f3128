/*
 * Checks the throttle that limits how often a subtitle is published, and the bookkeeping of the
 * time spent in agent loops. In most throttle tests the clock and the sleeps are moved by hand:
 * schedule() either publishes at once or leaves the newest text to a single timer. The publish
 * after a sleep need not happen inside the call that ends the sleep, so the tests wait or process
 * events before they look. The LoopTime tests pass their times in as dates and depend on no clock.
 */
#include "Core/ChatSession/LoopTime.h"
#include "Core/ChatSession/ThinkingSubtitleThrottle.h"

#include "RunTask.h"
#include "Support/ManualSleeps.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using duzudevi::AgentLoopSegment;
using duzudevi::Date;
using vosk::LoopTime;
using vosk::ThinkingSubtitleThrottle;

namespace {

// A throttle over a clock and sleeps the test moves by hand, recording what
// reached the background run.
struct ThrottleRig {
    // Advancing this does not end a sleep; that takes runOut() as well.
    std::chrono::nanoseconds now = 100s;
    vosk::testing::ManualSleeps sleeps;
    QStringList published;
    // Declared last because its initialiser calls sleeps.function() and its callbacks reach the
    // members above through this. A copied or moved rig would leave those callbacks pointing at
    // the old one.
    ThinkingSubtitleThrottle throttle{[this](const QString& text) { published.append(text); }, [this] { return now; },
                                      sleeps.function()};
};

} // namespace

TEST(ThinkingSubtitleThrottleTests, TextsWithinASecondCollapseIntoOneTrailingPublishOfTheNewest)
{
    ThrottleRig rig;
    rig.throttle.schedule(QStringLiteral("Reading the parser"));
    EXPECT_EQ(rig.published, QStringList{QStringLiteral("Reading the parser")}) << "the first text goes at once";

    rig.now += 100ms;
    rig.throttle.schedule(QStringLiteral("Second"));
    rig.now += 100ms;
    rig.throttle.schedule(QStringLiteral("Third"));
    rig.now += 100ms;
    rig.throttle.schedule(QStringLiteral("Fourth"));
    ASSERT_EQ(rig.sleeps.sleeps().size(), 1u) << "one timer at a time";
    // The first text went out at 100 s and "Second" came at 100.1 s, so 900 ms remain. "Third" and
    // "Fourth" replace the waiting text without starting another timer.
    EXPECT_EQ(rig.sleeps.sleeps()[0].duration, 900ms) << "a second after the previous publish";
    EXPECT_EQ(rig.published.size(), 1);

    // The clock goes from 100.3 s to 101.1 s, past the 101 s at which the publish was due.
    rig.now += 800ms;
    rig.sleeps.runOut(0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return rig.published.size() == 2; }));
    EXPECT_EQ(rig.published.last(), QStringLiteral("Fourth"));
    EXPECT_FALSE(rig.throttle.hasScheduledPublish());
    EXPECT_FALSE(rig.throttle.pending());

    rig.throttle.schedule(QStringLiteral("Fourth"));
    rig.throttle.schedule(QString());
    EXPECT_EQ(rig.published.size(), 2) << "the text shown already and an empty one change nothing";
    EXPECT_EQ(rig.sleeps.sleeps().size(), 1u);

    // "Fourth" went out with the clock at 101.1 s; at 102.1 s the full second has passed and no
    // timer is needed.
    rig.now += 1s;
    rig.throttle.schedule(QStringLiteral("Fifth"));
    EXPECT_EQ(rig.published.last(), QStringLiteral("Fifth")) << "a second later it goes at once";
}

TEST(ThinkingSubtitleThrottleTests, AResetLetsTheNextTextThroughAtOnceAndCancelsTheScheduledPublish)
{
    ThrottleRig rig;
    rig.throttle.schedule(QStringLiteral("First"));
    rig.now += 200ms;
    rig.throttle.schedule(QStringLiteral("Waiting"));
    ASSERT_TRUE(rig.throttle.hasScheduledPublish());

    rig.throttle.reset();
    EXPECT_TRUE(rig.sleeps.isCancelled(0));
    EXPECT_FALSE(rig.throttle.pending());
    EXPECT_FALSE(rig.throttle.lastPublished());

    // 300 ms after the first publish: without the reset, this text would be dropped as the one
    // already shown.
    rig.now += 100ms;
    rig.throttle.schedule(QStringLiteral("First"));
    EXPECT_EQ(rig.published, (QStringList{QStringLiteral("First"), QStringLiteral("First")}))
        << "published at once, even the same text, even within the second";
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.published.size(), 2) << "the cancelled publish never comes";
}

TEST(ThinkingSubtitleThrottleTests, AThrottleGoneBeforeItsPublishPublishesNothing)
{
    // These three are declared before the throttle because its callbacks refer to them.
    QStringList published;
    vosk::testing::ManualSleeps sleeps;
    std::chrono::nanoseconds now = 10s;
    auto throttle = std::make_unique<ThinkingSubtitleThrottle>([&](const QString& text) { published.append(text); },
                                                              [&] { return now; }, sleeps.function());
    throttle->schedule(QStringLiteral("One"));
    throttle->schedule(QStringLiteral("Two"));
    // This is the reset() of the unique_ptr, which destroys the throttle, not the throttle's own
    // reset().
    throttle.reset();
    EXPECT_TRUE(sleeps.isCancelled(0));
    QCoreApplication::processEvents();
    EXPECT_EQ(published, QStringList{QStringLiteral("One")});
}

// The delays themselves are checked above on a clock the test moves; here the
// real clock and sleep hold the trailing text back and then publish it.
TEST(ThinkingSubtitleThrottleTests, TheRealSleepPublishesTheTrailingTextLater)
{
    QStringList published;
    ThinkingSubtitleThrottle throttle([&](const QString& text) { published.append(text); });
    throttle.schedule(QStringLiteral("One"));
    throttle.schedule(QStringLiteral("Two"));
    // Gives a text that was not held back the chance to come through; the check relies on less
    // than a second having passed since "One".
    QCoreApplication::processEvents();
    EXPECT_EQ(published, QStringList{QStringLiteral("One")});
    EXPECT_TRUE(throttle.hasScheduledPublish());
    ASSERT_TRUE(testsupport::waitUntil([&] { return published.size() == 2; }));
    EXPECT_EQ(published.last(), QStringLiteral("Two"));
}

TEST(LoopTimeTests, SpansAddUpAcrossRunsAndASnapshotClosesTheOpenOneWithoutChangingIt)
{
    const Date ten = Date::fromSecondsSinceReference(36'000);
    // Spans of 10 and 5 seconds, 15 in all; the gap between them does not count.
    const std::vector<AgentLoopSegment> stored{{ten.addingSeconds(-100), ten.addingSeconds(-90)},
                                               {ten.addingSeconds(-50), ten.addingSeconds(-45)}};
    LoopTime time;
    EXPECT_TRUE(time.segmentsSnapshot(ten).empty());

    time.begin(stored, ten);
    EXPECT_EQ(time.completedLoopDuration, 15);
    EXPECT_EQ(time.currentLoopSegmentStart, ten);
    EXPECT_EQ(time.segmentsSnapshot(ten.addingSeconds(7)).back(), (AgentLoopSegment{ten, ten.addingSeconds(7)}));
    EXPECT_EQ(time.segmentsSnapshot(ten.addingSeconds(7)).size(), 3u);
    EXPECT_EQ(time.loopSegments, stored) << "a snapshot changes nothing";

    time.close(ten.addingSeconds(7));
    EXPECT_EQ(time.loopSegments.size(), 3u);
    EXPECT_FALSE(time.currentLoopSegmentStart);
    // The 15 stored seconds plus the 7 of the span just closed.
    EXPECT_EQ(time.completedLoopDuration, 22);
    EXPECT_EQ(time.segmentsSnapshot(ten.addingSeconds(60)), time.loopSegments) << "no open span: the closed ones";

    time.resetLoopSegments();
    // Compares the whole object, so the reset has to clear the duration as well as the spans.
    EXPECT_EQ(time, LoopTime{});

    time.begin(std::nullopt, ten);
    EXPECT_TRUE(time.loopSegments.empty());
    EXPECT_EQ(time.completedLoopDuration, 0);
}

TEST(LoopTimeTests, ASpanThatEndsBeforeItStartsAddsNothing)
{
    const Date start = Date::fromSecondsSinceReference(1000);
    LoopTime time;
    // Taken as it stands, the first span would count -30 seconds and the total would be -26; it
    // counts 0, which leaves the 4 of the second.
    time.begin(std::vector<AgentLoopSegment>{{start, start.addingSeconds(-30)}, {start, start.addingSeconds(4)}}, start);
    EXPECT_EQ(time.completedLoopDuration, 4);
    // Closing ten seconds before the start likewise adds 0 and not -10.
    time.close(start.addingSeconds(-10));
    EXPECT_EQ(time.completedLoopDuration, 4) << "the clock went back while the loop ran";
}
