/*
 * Checks two decisions about a chat's browser page as the chat is left: whether the page is worth
 * keeping, and, if not, whether its session ends and with what motion. The decisions are plain
 * functions over value structs, so the tests need no window or web page. The first test feeds a
 * page and the running ids to isWorthKeeping; the later ones hand that answer in as a ready flag
 * and look at dropEndsSession and ending. Rows start from one loaded page or one fully visible
 * setup and change what their name says.
 */
#include "Core/WorkspaceRuntime/BrowserSessionEnding.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace vosk::browser_session_ending_tests {
namespace {

using namespace BrowserSessionEnding;

// Filled by position: the page exists, its two middle flags are off and nobody has acted on it.
// Reordering the members of Page would silently change this baseline, so the tests copy it and set
// single members by name.
const Page loadedPage{true, false, false, std::nullopt};

Page actedOnBy(const QString& actor)
{
    Page page = loadedPage;
    page.lastActorID = actor;
    return page;
}

TEST(BrowserSessionEnding, APageIsKeptWhileBusyOrWhenARunningChatOrRunLastActedOnIt)
{
    // Run ids go in the first set and chat ids in the second. An actor found in either one keeps
    // the page, while "chat-2", in neither, does not.
    const Running running{{QStringLiteral("run-1")}, {QStringLiteral("chat-1")}};
    Page busy = loadedPage;
    busy.isBusy = true;
    // Copied from the busy page, so the busy flag stays on while the page is gone. The expected
    // false shows that existence outranks busyness.
    Page missingButBusy = busy;
    missingButBusy.exists = false;
    struct Case {
        const char* name;
        Page page;
        bool kept;
    };
    const std::vector<Case> cases{
        {"no page", Page{}, false},
        {"no page, busy flag left over", missingButBusy, false},
        {"busy", busy, true},
        {"nobody acted", loadedPage, false},
        {"a running chat acted", actedOnBy("chat-1"), true},
        {"a running sub-agent acted", actedOnBy("run-1"), true},
        {"a finished chat acted", actedOnBy("chat-2"), false},
    };
    for (const Case& row : cases)
        EXPECT_EQ(isWorthKeeping(row.page, running), row.kept) << row.name;
}

TEST(BrowserSessionEnding, OnlyALoadedUnkeptPageThatIsNotAlreadyEndingEnds)
{
    Page blank = loadedPage;
    blank.isBlank = true;
    struct Case {
        const char* name;
        Page page;
        bool kept;
        bool ending;
        bool ends;
    };
    const std::vector<Case> cases{
        {"loaded", loadedPage, false, false, true},
        {"kept", loadedPage, true, false, false},
        {"no page", Page{}, false, false, false},
        {"blank", blank, false, false, false},
        {"already ending", loadedPage, false, true, false},
    };
    for (const Case& row : cases) {
        // Both functions get the same facts and must agree on whether the session ends at all.
        EXPECT_EQ(dropEndsSession(row.page, row.kept, row.ending), row.ends) << row.name;
        Inputs inputs;
        inputs.page = row.page;
        inputs.isWorthKeeping = row.kept;
        inputs.isEndingAlready = row.ending;
        // A known width is given although this test compares only against none; which kind of
        // ending is chosen belongs to the next test.
        inputs.workspaceWidth = 400;
        EXPECT_EQ(ending(inputs) != Ending::none, row.ends) << row.name;
    }
}

TEST(BrowserSessionEnding, TheEndingIsAnimatedOnlyWhereTheLayerIsSeenOverTheChat)
{
    // The setup in which all conditions for an animation hold. A row then breaks one of them, so a
    // failure points at that condition.
    Inputs seen;
    seen.page = loadedPage;
    seen.wantsAnimation = true;
    seen.hasProject = true;
    seen.workspaceWidth = 400;
    struct Case {
        const char* name;
        std::function<void(Inputs&)> change;
        Ending ending;
    };
    // The lone chat row changes two members: with hasProject off, the files pane no longer counts
    // as being in front, and the ending stays animated.
    const std::vector<Case> cases{
        {"seen over the chat", [](Inputs&) {}, Ending::animated},
        {"not asked to animate", [](Inputs& in) { in.wantsAnimation = false; }, Ending::atOnce},
        {"side by side", [](Inputs& in) { in.isSideBySide = true; }, Ending::atOnce},
        {"files pane in front", [](Inputs& in) { in.pane = WorkspacePane::files; }, Ending::atOnce},
        {"artifacts pane in front", [](Inputs& in) { in.pane = WorkspacePane::artifacts; }, Ending::atOnce},
        {"a lone chat has no panes", [](Inputs& in) { in.pane = WorkspacePane::files; in.hasProject = false; },
            Ending::animated},
        {"width unknown", [](Inputs& in) { in.workspaceWidth = 0; }, Ending::atOnce},
        {"simulator shown", [](Inputs& in) { in.showsSimulator = true; }, Ending::atOnce},
    };
    for (const Case& row : cases) {
        Inputs inputs = seen;
        row.change(inputs);
        EXPECT_EQ(ending(inputs), row.ending) << row.name;
    }
}

} // namespace
} // namespace vosk::browser_session_ending_tests
