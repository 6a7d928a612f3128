/*
 * Follows one chat's menu offer from a view to the menu bar of the window around it. The test
 * window keeps the last offer and counts the calls, so showing, refreshing and hiding the view can
 * each be told apart by value and by number.
 */
#include "Screens/Workspace/ChatMenuCommands.h"

#include "Screens/HostWindow/HostWindow.h"
#include "Screens/HostWindow/WindowMenuCommands.h"

#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace vosk::chat_menu_commands_tests {
namespace {

// A window whose menu bar keeps the chat offer it was given last.
class MenuBarWindow final : public QWidget, public HostWindow, public WindowMenuCommands {
public:
    const QString& sceneID() const override { return m_sceneID; }
    // The interface asks for a mutable pointer from a const method, and the window is its own menu
    // bar, hence the cast.
    WindowMenuCommands* menuCommands() const override { return const_cast<MenuBarWindow*>(this); }
    void setHomeCommands(std::optional<HomeCommandActions>) override { }
    // Counts withdrawals too: an empty optional also adds one to the total.
    void setChatCommands(std::optional<ChatCommandActions> chat) override
    {
        m_chat = std::move(chat);
        ++offers;
    }
    const std::optional<ChatCommandActions>& chatCommands() const override { return m_chat; }
    void setBrowserCommands(std::optional<BrowserCommandActions> page) override { m_page = std::move(page); }
    const std::optional<BrowserCommandActions>& browserCommands() const override { return m_page; }

    int offers = 0;

private:
    QString m_sceneID = QStringLiteral("scene-1");
    std::optional<ChatCommandActions> m_chat;
    std::optional<BrowserCommandActions> m_page;
};

TEST(ChatMenuCommands, AViewsOwnOfferIsMadeAgainOnEachRefreshWhileItShowsAndTakenBackWhenItHides)
{
    MenuBarWindow window;
    auto* view = new QWidget;
    (new QVBoxLayout(&window))->addWidget(view);
    QString runtimeTitle = "Show Browser";
    // The title is captured by reference, so each offer is built from its value at that moment.
    auto* commands = new ChatMenuCommands(view, "chat-1", [&runtimeTitle] {
        ChatCommandActions actions;
        actions.chatID = "chat-1";
        actions.runtimeTitle = runtimeTitle;
        return actions;
    });

    commands->refresh();
    EXPECT_EQ(window.offers, 0) << "nothing is offered before the view shows";
    window.show();
    ASSERT_TRUE(window.chatCommands());
    EXPECT_EQ(window.chatCommands()->runtimeTitle, "Show Browser");

    runtimeTitle = "Hide Browser";
    commands->refresh();
    ASSERT_TRUE(window.chatCommands());
    EXPECT_EQ(window.chatCommands()->runtimeTitle, "Hide Browser");

    // Hiding has to withdraw the offer by itself, with no refresh call.
    view->hide();
    EXPECT_FALSE(window.chatCommands());
    // Taken after the withdrawal, so the refresh below may neither offer again nor withdraw a
    // second time.
    const int offers = window.offers;
    commands->refresh();
    EXPECT_EQ(window.offers, offers) << "a hidden view offers nothing";
}

} // namespace
} // namespace vosk::chat_menu_commands_tests
