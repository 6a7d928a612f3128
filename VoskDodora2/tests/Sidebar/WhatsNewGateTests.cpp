#include "Sidebar/WhatsNewGate.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

TEST(WhatsNewGateTest, ShowsAnUnseenReleaseOnlyWhenNothingElseIsOnScreen)
{
    struct Case {
        bool seenThisLaunch;
        std::optional<QString> stored;
        bool somethingOnScreen;
        bool presents;
        const char* what;
    };
    const Case cases[] = {
        {false, std::nullopt, false, true, "first launch after an update"},
        {false, QStringLiteral("2.1"), false, true, "an older release was seen"},
        {false, QStringLiteral("2.2"), false, false, "this release was seen"},
        {false, std::nullopt, true, false, "a project or a sheet is up: not queued"},
        {true, std::nullopt, false, false, "marked seen in this run"},
        {true, QStringLiteral("2.1"), true, false, "seen in this run with something up"},
    };
    for (const Case& c : cases) {
        const WhatsNewLaunchFlags before{c.seenThisLaunch, false, !c.presents};
        const WhatsNewGate::Decision decision = WhatsNewGate::decide(before, c.stored, c.somethingOnScreen);
        EXPECT_EQ(decision.presentsSheet, c.presents) << c.what;
        EXPECT_EQ(decision.requestsTracking, !c.presents) << c.what << ": tracking is asked only when no sheet shows";
        EXPECT_EQ(decision.flags, (WhatsNewLaunchFlags{c.seenThisLaunch, true, c.presents})) << c.what;
    }
}

} // namespace
} // namespace vosk
