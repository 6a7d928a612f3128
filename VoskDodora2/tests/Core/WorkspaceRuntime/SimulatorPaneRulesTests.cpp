/*
 * Checks the pure rules for what the runtime pane shows, when a run counts as starting, and which
 * device shape its placeholder takes. Each takes its answer from the arguments alone.
 */
#include "Core/WorkspaceRuntime/SimulatorPaneRules.h"

#include <gtest/gtest.h>

namespace vosk::simulator_pane_rules_tests {
namespace {

using SimulatorPaneRules::Content;

TEST(SimulatorPaneRules, TheSimulatorNeedsItsTargetElseThePageShowsWhenThereIsOne)
{
    struct Case {
        bool showSimulator;
        bool hasTarget;
        bool hasPage;
        Content content;
    };
    // A shown simulator with a target wins even over a page. Without its target it falls back to
    // the page, as in the third row, and a target alone is not enough: with the simulator hidden,
    // the fifth row gives the page and the sixth nothing.
    const std::vector<Case> cases{
        {true, true, true, Content::simulator},
        {true, true, false, Content::simulator},
        {true, false, true, Content::browserPage},
        {true, false, false, Content::nothing},
        {false, true, true, Content::browserPage},
        {false, true, false, Content::nothing},
        {false, false, false, Content::nothing},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(SimulatorPaneRules::content(row.showSimulator, row.hasTarget, row.hasPage), row.content)
            << row.showSimulator << row.hasTarget << row.hasPage;
    }
}

// The second argument only ever takes away: an open question turns a starting run into one that is
// not, and without a run the answer is false either way.
TEST(SimulatorPaneRules, ARunWaitingOnAQuestionIsNotStarting)
{
    EXPECT_TRUE(SimulatorPaneRules::isStarting(true, false));
    EXPECT_FALSE(SimulatorPaneRules::isStarting(true, true));
    EXPECT_FALSE(SimulatorPaneRules::isStarting(false, false));
    EXPECT_FALSE(SimulatorPaneRules::isStarting(false, true));
}

TEST(SimulatorPaneRules, ThePlaceholderTakesTheStoredPicksShapeElseAnIPhone)
{
    // With no stored pick there is no family to read, so the fallback is used.
    EXPECT_EQ(SimulatorPaneRules::startingFamily(std::nullopt), SimulatorFamily::iPhone);
    const SimulatorPick pad{"iPad-Air-11", "iOS-18-0", "iPad Air", SimulatorFamily::iPad};
    EXPECT_EQ(SimulatorPaneRules::startingFamily(pad), SimulatorFamily::iPad);
    const SimulatorPick phone{"iPhone-16", "iOS-18-0", "iPhone 16", SimulatorFamily::iPhone};
    EXPECT_EQ(SimulatorPaneRules::startingFamily(phone), SimulatorFamily::iPhone);
}

} // namespace
} // namespace vosk::simulator_pane_rules_tests
