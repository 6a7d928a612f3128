/*
 * Checks what the browser's toolbar shows for a given page: title, symbol and enabled state of its
 * buttons and menu entries. The functions under test take a Page value plus, for some, one flag
 * from outside, such as whether the workspace lets the session end or whether attaching is
 * allowed. Expected faces are compared whole, so a changed title or symbol name fails just like a
 * wrong enabled state. The two helpers build the common pages, and the tests alter copies of them.
 */
#include "Core/WorkspaceRuntime/BrowserToolbarFaces.h"

#include <gtest/gtest.h>

#include <vector>

namespace vosk::browser_toolbar_faces_tests {
namespace {

using namespace BrowserToolbarFaces;

// Clearing isBlank is enough to stand for an open page; the other members keep their defaults. A
// default Page counts as blank, which the first test relies on.
Page loaded()
{
    Page page;
    page.isBlank = false;
    return page;
}

// Held by the agent and not unlocked by the user, which is the state that blocks reloading.
Page heldLocked()
{
    Page page = loaded();
    page.isHeldByAgent = true;
    return page;
}

TEST(BrowserToolbarFaces, ABlankPageLeavesTheGlobePlainAndTheHoldMenuAndPageControlsOff)
{
    const Page blank;
    EXPECT_EQ(globe(blank, false), (Globe{{"Browser", "globe", true}, false, QString()}));
    // The flag that permits ending is on here, yet there is no action at all: a blank page has no
    // session to offer an end for, which differs from an action shown disabled.
    EXPECT_FALSE(endAction(blank, true).has_value());
    EXPECT_FALSE(reload(blank).isEnabled);
    EXPECT_FALSE(fullScreen(blank).isEnabled);
    // Attaching is allowed in this call, so it is the blank page alone that turns the entries off.
    for (const Face& face : pageMenuSection(blank, true))
        EXPECT_FALSE(face.isEnabled) << face.title.toStdString();
}

TEST(BrowserToolbarFaces, TheGlobeIsProminentWithAPageUnlessProminenceIsDeferred)
{
    EXPECT_EQ(globe(loaded(), false), (Globe{{"Browser", "globe", true}, true, "A page open"}));
    // Deferring takes away the prominence but leaves the "A page open" text, so the globe still
    // tells that a page is there.
    EXPECT_EQ(globe(loaded(), true), (Globe{{"Browser", "globe", true}, false, "A page open"}));
}

TEST(BrowserToolbarFaces, AHeldLockedPageOffersUnlockingAndRefusesReloadAndAnEndTheWorkspaceRefuses)
{
    // Still held by the agent. The lock face flips and reload works again, so the block needs both
    // the hold and the missing unlock.
    Page unlocked = heldLocked();
    unlocked.isUnlockedByUser = true;
    struct Case {
        const char* name;
        Page page;
        Lock lock;
        bool reloads;
    };
    // The face names what a press will do while its symbol shows the present state: a locked page
    // has the closed lock and the title "Unlock the page".
    const std::vector<Case> cases{
        {"held, locked", heldLocked(), {{"Unlock the page", "lock.fill", true}, true}, false},
        {"held, unlocked", unlocked, {{"Lock the page", "lock.open.fill", true}, false}, true},
        {"not held", loaded(), {{"Lock the page", "lock.open.fill", true}, false}, true},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(lock(row.page), row.lock) << row.name;
        EXPECT_EQ(reload(row.page), (Face{"Reload", "arrow.clockwise", row.reloads})) << row.name;
    }
    // The page is the same in both calls; the second argument decides. A refusal comes with a
    // reason to show, and a permitted end carries none.
    EXPECT_EQ(endAction(heldLocked(), false),
        (EndAction{{"End Browser Session", "xmark", false}, QStringLiteral("The agent is using the page")}));
    EXPECT_EQ(endAction(heldLocked(), true), (EndAction{{"End Browser Session", "xmark", true}, std::nullopt}));
}

TEST(BrowserToolbarFaces, TheMoreMenuNamesTheOtherOrientationAndViewportAndRefusesChangesWhileBusy)
{
    struct Case {
        const char* name;
        WebPageViewport viewport;
        bool landscape;
        bool turned;
        bool busy;
        Face orientation;
        Face viewportFace;
    };
    // A desktop page takes its orientation from isStageTurned and a phone page from isLandscape,
    // and the title names the orientation to change to. Phone with landscape set gives "Portrait",
    // while phone with only the stage flag set still gives "Landscape". Busy disables the viewport
    // entry for both, but the orientation entry just for the phone.
    const std::vector<Case> cases{
        {"desktop", WebPageViewport::desktop, false, false, false, {"Landscape", "rotate.right", true},
            {"Phone", "iphone", true}},
        {"desktop turned", WebPageViewport::desktop, false, true, false, {"Portrait", "rotate.right", true},
            {"Phone", "iphone", true}},
        // A desktop page's landscape flag is not its turn.
        {"desktop, landscape flag", WebPageViewport::desktop, true, false, false, {"Landscape", "rotate.right", true},
            {"Phone", "iphone", true}},
        {"desktop busy", WebPageViewport::desktop, false, false, true, {"Landscape", "rotate.right", true},
            {"Phone", "iphone", false}},
        {"phone landscape", WebPageViewport::phone, true, false, false, {"Portrait", "rotate.right", true},
            {"Desktop", "desktopcomputer", true}},
        {"phone, stage flag", WebPageViewport::phone, false, true, false, {"Landscape", "rotate.right", true},
            {"Desktop", "desktopcomputer", true}},
        {"phone busy", WebPageViewport::phone, false, false, true, {"Landscape", "rotate.right", false},
            {"Desktop", "desktopcomputer", false}},
    };
    for (const Case& row : cases) {
        Page page = loaded();
        page.viewport = row.viewport;
        page.isLandscape = row.landscape;
        page.isStageTurned = row.turned;
        page.isBusy = row.busy;
        // Vector comparison fixes the order as well: orientation, viewport, then close. The close
        // entry is disabled because moreMenu is called with false below.
        const std::vector<MoreEntry> expected{{MoreItem::orientation, row.orientation},
            {MoreItem::viewport, row.viewportFace}, {MoreItem::close, {"Close Browser", "xmark", false}}};
        EXPECT_EQ(moreMenu(page, false), expected) << row.name;
    }
    // Close is the last entry, so back() reaches it; the flag passed in is what enables it.
    EXPECT_TRUE(moreMenu(loaded(), true).back().face.isEnabled);
}

TEST(BrowserToolbarFaces, MenuSectionsOfferAnnotateThenTheScreenshotWhileAttachingIsAllowed)
{
    const std::vector<Face> page{{"Annotate", "pencil.and.outline", true},
        {"Screenshot Webpage", "camera.viewfinder", true}};
    EXPECT_EQ(pageMenuSection(loaded(), true), page);
    EXPECT_FALSE(pageMenuSection(loaded(), false).front().isEnabled);
    // With attaching refused both simulator entries stay listed and are merely disabled, so the
    // menu keeps its shape.
    const std::vector<Face> simulator{{"Annotate", "pencil.and.outline", false},
        {"Screenshot Simulator", "camera.viewfinder", false}};
    EXPECT_EQ(simulatorMenuSection(false), simulator);
    EXPECT_TRUE(simulatorMenuSection(true).back().isEnabled);
}

} // namespace
} // namespace vosk::browser_toolbar_faces_tests
