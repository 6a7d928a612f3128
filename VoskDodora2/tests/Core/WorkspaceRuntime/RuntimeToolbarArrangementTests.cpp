/*
 * Compares the full list of toolbar items, with their placement and order, for each state of the
 * runtime. Small builders fill in an Inputs value, arrange turns it into entries, and the table
 * holds the expected list. Since whole vectors are compared, a missing spacer or two swapped items
 * fail a row just as a wrong item does.
 */
#include "Core/WorkspaceRuntime/RuntimeToolbarArrangement.h"

#include <gtest/gtest.h>

namespace vosk::runtime_toolbar_arrangement_tests {
namespace {

using namespace RuntimeToolbarArrangement;

constexpr Placement L = Placement::leading;
constexpr Placement P = Placement::principal;
constexpr Placement T = Placement::trailing;

// The name is printed when a row fails, as the inputs themselves would be hard to read there.
struct Case {
    const char* name;
    Inputs inputs;
    std::vector<Entry> entries;
};

Inputs simulator(bool inColumn, bool session, bool annotating = false)
{
    Inputs inputs;
    inputs.inColumn = inColumn;
    inputs.showSimulator = true;
    inputs.hasSimulatorSession = session;
    inputs.isSimulatorAnnotationMode = annotating;
    // A page beside the simulator changes nothing: the simulator is the runtime.
    inputs.hasBrowserPage = true;
    return inputs;
}

// Leaves showSimulator at its default, so the page is what the toolbar serves. The last three
// flags are off unless a row asks for them.
Inputs browser(bool inColumn, bool worthKeeping = false, bool canPublish = false, bool live = false)
{
    Inputs inputs;
    inputs.inColumn = inColumn;
    inputs.hasBrowserPage = true;
    inputs.isPageWorthKeeping = worthKeeping;
    inputs.canPublish = canPublish;
    inputs.isSiteLive = live;
    return inputs;
}

Inputs annotatingBrowser()
{
    Inputs inputs = browser(true);
    inputs.isBrowserAnnotationMode = true;
    return inputs;
}

// An empty expected list means no toolbar items at all, which holds with nothing shown and in both
// annotation modes.
TEST(RuntimeToolbarArrangement, EachStateGetsItsItemsInOrder)
{
    // Shared by both simulator rows: having a session or being in the column changes only the
    // leading items, so the controls are listed even without a session.
    const std::vector<Entry> simulatorTrailing{{T, Item::home},          {T, Item::rotate},      {T, Item::appearance},
                                               {T, Item::simulatorMore}, {T, Item::fixedSpacer}, {T, Item::enterFullScreen}};
    // Takes the leading entries by value because it appends to them; the shared trailing list
    // stays untouched for the next row.
    auto withLeading = [](std::vector<Entry> leading, const std::vector<Entry>& rest) {
        leading.insert(leading.end(), rest.begin(), rest.end());
        return leading;
    };
    // The order is that of the list, not of the placements: in the column the principal address
    // bar comes after the full screen item and before the trailing spacer and hide item. The live
    // site row sets canPublish as well and still expects manage, so a live site wins over publish.
    const std::vector<Case> cases{
        {"nothing shown", Inputs{}, {}},
        {"simulator in the column with a session",
         simulator(true, true),
         withLeading({{L, Item::closeSimulator}, {L, Item::simulatorPicker}}, simulatorTrailing)},
        {"simulator over the chat without a session", simulator(false, false),
         withLeading({{L, Item::backFromSimulator}}, simulatorTrailing)},
        {"simulator while annotating", simulator(true, true, true), {}},
        {"browser over the chat",
         browser(false),
         {{L, Item::backFromBrowser}, {L, Item::fixedSpacer}, {L, Item::browserReload}, {L, Item::fixedSpacer},
          {L, Item::browserMore}, {T, Item::browserFullScreen}}},
        {"browser in the column, worth keeping, publishable",
         browser(true, true, true),
         {{L, Item::closeBrowser}, {L, Item::fixedSpacer}, {L, Item::browserLock}, {L, Item::fixedSpacer},
          {L, Item::browserReload}, {L, Item::fixedSpacer}, {L, Item::browserMore}, {T, Item::publish},
          {T, Item::fixedSpacer}, {T, Item::browserFullScreen}, {P, Item::addressBar}, {T, Item::fixedSpacer},
          {T, Item::hideBrowser}}},
        {"browser over the chat with a live site",
         browser(false, false, true, true),
         {{L, Item::backFromBrowser}, {L, Item::fixedSpacer}, {L, Item::browserReload}, {L, Item::fixedSpacer},
          {L, Item::browserMore}, {T, Item::manage}, {T, Item::fixedSpacer}, {T, Item::browserFullScreen}}},
        {"browser while annotating", annotatingBrowser(), {}},
    };
    for (const Case& row : cases)
        EXPECT_EQ(arrange(row.inputs), row.entries) << row.name;
}

// Annotation empties the toolbar without leaving a trace: with the flag back to false, the inputs
// equal the first ones and must give an equal list.
TEST(RuntimeToolbarArrangement, LeavingAnnotationBringsTheSameItemsBack)
{
    Inputs inputs = simulator(true, true);
    const std::vector<Entry> before = arrange(inputs);
    inputs.isSimulatorAnnotationMode = true;
    ASSERT_TRUE(arrange(inputs).empty());
    inputs.isSimulatorAnnotationMode = false;
    EXPECT_EQ(arrange(inputs), before);
}

} // namespace
} // namespace vosk::runtime_toolbar_arrangement_tests
