/*
 * Drives the toolbar mostly through the sidebar state: the tests turn select mode and ticks on
 * with ThreadSelection, then read the title, the visibility of the two bars and the Delete button.
 * Running chats reach it by a second path, the shared RunningChats object. In the other direction,
 * clicks on Delete and Done are checked by what they change in the state.
 */
#include "Screens/Sidebar/SelectionToolbar.h"

#include "Core/RunningChats/RunningChats.h"
#include "Screens/Sidebar/ThreadSelection.h"
#include "SidebarStoresFixture.h"
#include "Support/PinnedFont.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace vosk::testing {
namespace {

class SelectionToolbarTest : public SidebarStoresFixture {
protected:
    // Declaration order matters: toolbar takes the address of window, so it is built after it and
    // destroyed before it.
    PinnedFont font;
    QWidget window;
    SelectionToolbar toolbar{state, *manager, &window};
};

TEST_F(SelectionToolbarTest, TheTitleCountsEveryTickedId)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(SelectionToolbar::sidebarTitle(state, english), "Threads");
    ThreadSelection::setSelecting(state, true);
    EXPECT_EQ(SelectionToolbar::sidebarTitle(state, english), "Threads");
    ThreadSelection::toggleProject(state, "p1");
    ThreadSelection::toggleChat(state, "chat-of-p1");
    // No project or chat is created in this test, so the count comes from the ticked ids alone:
    // one project plus two chats gives 3.
    ThreadSelection::toggleChat(state, "deleted-elsewhere");
    EXPECT_EQ(SelectionToolbar::sidebarTitle(state, english), "3 Selected");
    ThreadSelection::setSelecting(state, false);
    ThreadSelection::toggleChat(state, "c1");
    EXPECT_EQ(SelectionToolbar::sidebarTitle(state, english), "Threads") << "only while selecting";
}

TEST_F(SelectionToolbarTest, DeleteFollowsTheRunningChatsAndAsksBeforeRemoving)
{
    // QWidget::isVisible() is true only when the ancestors are shown too, so without this the bars
    // would count as hidden even in select mode.
    window.show();
    const auto shop = addProject("Shop");
    const QString shopChat = addChat(shop->id(), "Shop chat", 100);
    EXPECT_FALSE(toolbar.topBar()->isVisible());
    EXPECT_FALSE(toolbar.bottomBar()->isVisible());

    ThreadSelection::setSelecting(state, true);
    EXPECT_TRUE(toolbar.topBar()->isVisible());
    EXPECT_TRUE(toolbar.bottomBar()->isVisible());
    EXPECT_FALSE(toolbar.titleLabel()->isVisible()) << "no title while nothing is ticked";
    EXPECT_FALSE(toolbar.deleteButton()->isEnabled());
    EXPECT_EQ(toolbar.deleteButton()->text(), "Delete");

    ThreadSelection::toggleProject(state, shop->id());
    ThreadSelection::toggleChat(state, shopChat);
    EXPECT_TRUE(toolbar.titleLabel()->isVisible());
    EXPECT_TRUE(toolbar.titleLabel()->text().endsWith(" Selected"));
    EXPECT_TRUE(toolbar.deleteButton()->isEnabled());

    // No event loop runs before the next check, so the button has to follow the running state at
    // once.
    RunningChats::shared().setRunning(shopChat, true);
    EXPECT_FALSE(toolbar.deleteButton()->isEnabled()) << "a running chat reaches the project";
    RunningChats::shared().setRunning(shopChat, false);
    EXPECT_TRUE(toolbar.deleteButton()->isEnabled());

    // The click only raises the confirmation flag in the state; the project stays in the manager.
    toolbar.deleteButton()->click();
    EXPECT_TRUE(state.isDeleteSelectionConfirmationPresented());
    EXPECT_NE(manager->project(shop->id()), nullptr) << "nothing goes before the question is answered";

    // Done ends select mode and also empties both sets of ticks.
    toolbar.doneButton()->click();
    EXPECT_FALSE(state.isSelecting());
    EXPECT_TRUE(state.selectedProjectIDs().isEmpty() && state.selectedChatIDs().isEmpty());
    EXPECT_FALSE(toolbar.topBar()->isVisible());
}

} // namespace
} // namespace vosk::testing
