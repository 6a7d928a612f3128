/*
 * Drives the updater's decisions with a clock moved by hand and a plain QObject as host, so no
 * real time passes. The tests set dynamic properties on the host and look at the answers:
 * "followsInternalBuilds" picks channel and feed, "busy" holds back a relaunch. The relaunch tests
 * step the clock around a 10 s tick and count the continuations run and the timers still alive.
 */
#include "ManualUpdaterClock.h"
#include "Updater/UpdaterDecisions.h"

#include <QVariant>
#include <gtest/gtest.h>

namespace tarnwick::updater {
namespace {

using namespace std::chrono_literals;

UpdaterSettings settings()
{
    UpdaterSettings settings;
    settings.feedUrl = QStringLiteral("https://updates.example/feed.json");
    // The leading space is deliberate: an address trimmed on its way through would fail the
    // comparison below.
    settings.internalFeedUrl = QStringLiteral(" https://staff.example/internal.json");
    return settings;
}

class UpdaterDecisionsTest : public ::testing::Test {
protected:
    // The clock comes before the decisions, which take it in their constructor and so must not
    // outlive it. The host is destroyed first.
    testing::ManualUpdaterClock m_clock;
    UpdaterDecisions m_decisions{settings(), m_clock};
    QObject m_host;
};

TEST_F(UpdaterDecisionsTest, ChannelsAndFeedFollowTheHostsInternalBuilds)
{
    struct Case {
        const char* name;
        QVariant followsInternalBuilds;
        bool follows;
    };
    // Text and numbers that QVariant could convert to true must still read as false; a real
    // Boolean is needed to open the internal channel.
    const std::vector<Case> cases{
        {"true", true, true},
        {"false", false, false},
        {"absent", QVariant(), false},
        {"text, not a Boolean", QStringLiteral("true"), false},
        {"number, not a Boolean", 1, false},
    };
    m_decisions.setHost(&m_host);
    for (const Case& each : cases) {
        // An invalid QVariant removes a dynamic property, so the "absent" case really clears what
        // the case before it set.
        m_host.setProperty("followsInternalBuilds", each.followsInternalBuilds);
        EXPECT_EQ(m_decisions.allowedChannels(), each.follows ? QSet<QString>{"internal"} : QSet<QString>{}) << each.name;
        // Handed on unchanged, leading space and all.
        EXPECT_EQ(m_decisions.feedUrl(), each.follows ? std::optional(settings().internalFeedUrl) : std::nullopt)
            << each.name;
        EXPECT_EQ(m_decisions.effectiveFeedUrl(), each.follows ? settings().internalFeedUrl : settings().feedUrl)
            << each.name;
        FeedItem internal;
        internal.channel = QStringLiteral("internal");
        EXPECT_EQ(m_decisions.isAllowed(internal), each.follows) << each.name;
        EXPECT_TRUE(m_decisions.isAllowed(FeedItem{})) << "an item without a channel is for everyone";
    }
}

TEST_F(UpdaterDecisionsTest, AHostThatHasGoneReadsAsAbsent)
{
    // On the heap, so that it can go in mid-test. Both properties are true, so a remembered value
    // would show as an open channel or a postponed relaunch.
    auto host = std::make_unique<QObject>();
    host->setProperty("followsInternalBuilds", true);
    host->setProperty("busy", true);
    m_decisions.setHost(host.get());
    EXPECT_EQ(m_decisions.allowedChannels(), QSet<QString>{"internal"});
    host.reset();
    EXPECT_TRUE(m_decisions.allowedChannels().isEmpty());
    EXPECT_EQ(m_decisions.feedUrl(), std::nullopt);
    int relaunches = 0;
    EXPECT_FALSE(m_decisions.postponeRelaunch([&] { ++relaunches; })) << "no host: never postponed";
    EXPECT_EQ(relaunches, 0) << "the caller relaunches; the continuation is not kept";
}

TEST_F(UpdaterDecisionsTest, ABusyHostHoldsTheRelaunchUntilTheFirstIdleTick)
{
    m_decisions.setHost(&m_host);
    m_host.setProperty("busy", true);
    int relaunches = 0;
    ASSERT_TRUE(m_decisions.postponeRelaunch([&] { ++relaunches; }));
    // Passes the ticks at 10 s and 20 s, both with a busy host.
    m_clock.advance(25s);
    EXPECT_EQ(relaunches, 0);

    m_host.setProperty("busy", false);
    m_clock.advance(4s);
    EXPECT_EQ(relaunches, 0) << "only a tick looks again";
    // 25 + 4 + 1 = 30 s, the third tick and the first to find the host idle.
    m_clock.advance(1s);
    EXPECT_EQ(relaunches, 1);
    EXPECT_FALSE(m_decisions.isWaitingForIdle());
    m_clock.advance(60s);
    EXPECT_EQ(relaunches, 1) << "resumed exactly once";
    EXPECT_EQ(m_clock.liveTimers(), 0);
}

TEST_F(UpdaterDecisionsTest, ASecondPostponementReplacesTheFirst)
{
    m_decisions.setHost(&m_host);
    m_host.setProperty("busy", true);
    int first = 0;
    int second = 0;
    ASSERT_TRUE(m_decisions.postponeRelaunch([&] { ++first; }));
    m_clock.advance(5s);
    ASSERT_TRUE(m_decisions.postponeRelaunch([&] { ++second; }));
    m_host.setProperty("busy", false);
    // Now at 10 s, where the first timer would have ticked and found an idle host; the second
    // began at 5 s and is due at 15 s.
    m_clock.advance(5s);
    EXPECT_EQ(first + second, 0) << "the first timer is gone; the new one ticks 10 s after it began";
    m_clock.advance(5s);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(m_clock.liveTimers(), 0);

    EXPECT_FALSE(m_decisions.postponeRelaunch([&] { ++first; })) << "an idle host: relaunch at once";
}

} // namespace
} // namespace tarnwick::updater
