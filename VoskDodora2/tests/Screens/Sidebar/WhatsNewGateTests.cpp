#include "Screens/Sidebar/WhatsNewGate.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

TEST(WhatsNewGateTest, ShowsAnUnseenReleaseOnlyWhenNothingElseIsOnScreen)
{
    struct Case {
        bool wasShown;
        std::optional<QString> stored;
        bool somethingOnScreen;
        bool presents;
        const char* what;
    };
    const QString thisRelease = WhatsNew::release();
    const Case cases[] = {
        {false, std::nullopt, false, true, "first launch after an update"},
        {false, QStringLiteral("0.0.1"), false, true, "an older release was seen"},
        {false, thisRelease, false, false, "this release was seen"},
        {false, std::nullopt, true, false, "a project or a sheet is up: not queued"},
        {true, std::nullopt, false, false, "shown in this run"},
        {true, QStringLiteral("0.0.1"), true, false, "shown in this run with something up"},
    };
    for (const Case& c : cases) {
        const WhatsNew::Flags before{c.wasShown, false, !c.presents};
        const WhatsNewGate::Decision decision = WhatsNewGate::decide(before, c.stored, c.somethingOnScreen);
        EXPECT_EQ(decision.presentsSheet, c.presents) << c.what;
        EXPECT_EQ(decision.requestsTracking, !c.presents) << c.what << ": tracking is asked only when no sheet shows";
        EXPECT_EQ(decision.flags, (WhatsNew::Flags{c.wasShown, true, c.presents})) << c.what;
    }
}

} // namespace
} // namespace vosk
