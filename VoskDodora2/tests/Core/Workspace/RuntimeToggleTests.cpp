/*
 * Walks all four combinations of a shown simulator and a presented browser through
 * RuntimeToggle::step, then feeds the resulting step to title. The simulator is looked at first,
 * so the browser's state matters only when no simulator shows.
 */
#include "Core/Workspace/RuntimeToggle.h"

#include <gtest/gtest.h>

namespace vosk::runtime_toggle_tests {
namespace {

TEST(RuntimeToggle, TheSimulatorWinsThenThePresentedBrowserElseTheBrowserOpens)
{
    using RuntimeToggle::Step;
    struct Case {
        bool showsSimulator;
        bool isBrowserPresented;
        Step step;
        QString title;
    };
    const std::vector<Case> cases{
        {true, true, Step::closeSimulator, "Hide Simulator"},
        {true, false, Step::closeSimulator, "Hide Simulator"},
        {false, true, Step::hideBrowser, "Hide Browser"},
        {false, false, Step::showBrowser, "Show Browser"},
    };
    for (const Case& row : cases) {
        const Step step = RuntimeToggle::step(row.showsSimulator, row.isBrowserPresented);
        // The two flags are printed on failure to tell the rows apart, for instance 10 for the
        // simulator alone.
        EXPECT_EQ(step, row.step) << row.showsSimulator << row.isBrowserPresented;
        EXPECT_EQ(RuntimeToggle::title(step), row.title);
    }
}

} // namespace
} // namespace vosk::runtime_toggle_tests
