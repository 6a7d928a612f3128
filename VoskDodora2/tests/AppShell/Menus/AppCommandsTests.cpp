/*
 * Builds the menus of one window on a real menu bar and reads them back by menu and item title, as
 * a person would find them. Tests publish home, chat or browser actions to the commands object,
 * then check which items are visible, enabled, checked or turned into submenus, and trigger them
 * to see the callbacks run. The update items depend on the update host, its plug-in and the
 * current account, so those tests rebuild host and commands around a plug-in path.
 */
#include "AppShell/Menus/AppCommands.h"
#include "TestLocations.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"
#include "Support/ScopedBackendConfiguration.h"
#include "Core/Updates/MacUpdates.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace vosk {
namespace {

// Copies the current configuration and changes just the staff domain, so the other values stay as
// they are.
BackendConfiguration withStaffDomain()
{
    BackendConfiguration configuration = backendConfiguration();
    configuration.staffEmailDomain = QStringLiteral("tarnwick.example");
    return configuration;
}

// One window's menu bar over an update host whose plug-in may be loaded.
class AppCommandsTest : public ::testing::Test {
protected:
    AppCommandsTest()
    {
        MacUpdates::Environment environment;
        // Reads the member at call time, so a test can change the account without rebuilding the
        // host.
        environment.currentAccount = [this] { return m_account; };
        m_updates = std::make_unique<MacUpdates>(environment);
        m_commands = new AppCommands(&m_menuBar, *m_updates,
                                     {[this] { ++m_newWindows; }, [this] { return m_account; }});
    }

    // Finds a menu whether or not it is visible, which lets a test ask about a hidden Help menu.
    QMenu* menu(const QString& title) const
    {
        for (QAction* action : m_menuBar.actions())
            if (action->text() == title)
                return action->menu();
        return nullptr;
    }
    // The visible item of the menu with the title; null when there is none.
    QAction* item(const QString& menuTitle, const QString& title) const
    {
        QMenu* found = menu(menuTitle);
        if (!found)
            return nullptr;
        for (QAction* action : found->actions())
            if (action->text() == title && action->isVisible())
                return action;
        return nullptr;
    }
    // A missing item fails the test here and then counts as disabled. An EXPECT_FALSE on a
    // misspelt title therefore can't pass unnoticed.
    bool enabled(const QString& menuTitle, const QString& title) const
    {
        QAction* action = item(menuTitle, title);
        EXPECT_NE(action, nullptr) << menuTitle.toStdString() << " / " << title.toStdString();
        return action && action->isEnabled();
    }
    // Replaces both the host and the commands. The new commands have no new-window callback, so
    // m_newWindows no longer counts after this.
    void loadPlugin(const QString& path)
    {
        MacUpdates::Environment environment;
        environment.pluginPath = path;
        environment.currentAccount = [this] { return m_account; };
        m_updates = std::make_unique<MacUpdates>(environment);
        m_updates->loadPlugin();
        delete m_commands;
        m_commands = new AppCommands(&m_menuBar, *m_updates, {nullptr, [this] { return m_account; }});
    }

    testsupport::ScopedUserDefaults m_defaults;
    // A member initialiser runs before the constructor's body, so the staff domain is set by the
    // time the update host is created.
    testing::ScopedBackendConfiguration m_configuration{withStaffDomain()};
    std::optional<VoskAccount> m_account;
    QMenuBar m_menuBar;
    std::unique_ptr<MacUpdates> m_updates;
    AppCommands* m_commands = nullptr;
    int m_newWindows = 0;
};

TEST_F(AppCommandsTest, NothingPublishedDisablesAllButNewWindow)
{
    // With nothing published these items stay visible but disabled, and the sidebar item reads
    // "Hide Sidebar".
    const QList<std::pair<QString, QString>> disabled{
        {"File", "New Chat"}, {"File", "Open Folder…"}, {"View", "Hide Sidebar"}, {"View", "Chat"},
        {"View", "Files"},    {"Chat", "Run"},          {"Chat", "Pause"},        {"Browser", "Show Browser"},
        {"Browser", "Back"},  {"Browser", "Forward"},   {"Browser", "Reload Page"}};
    for (const auto& [menuTitle, title] : disabled)
        EXPECT_FALSE(enabled(menuTitle, title)) << title.toStdString();
    ASSERT_TRUE(enabled("File", "New Window"));
    item("File", "New Window")->trigger();
    EXPECT_EQ(m_newWindows, 1);
    EXPECT_EQ(item("File", "New Window")->shortcut(), QKeySequence("Ctrl+Alt+N"));
    EXPECT_EQ(item("View", "Hide Sidebar")->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_EQ(item("Help", "Check for Updates…"), nullptr) << "no plug-in, no update items";
    EXPECT_FALSE(menu("Help")->menuAction()->isVisible()) << "and no empty Help menu";
}

TEST_F(AppCommandsTest, HomeOffersEnableTheirItemsAndNameTheSidebarState)
{
    int newChats = 0;
    int toggles = 0;
    // Each callback enables its own item: the null one leaves "Open Folder…" disabled. The final
    // true is what makes the sidebar item read "Show Sidebar".
    m_commands->setHomeCommands(HomeCommandActions{"scene", [&] { ++newChats; }, nullptr, [&] { ++toggles; }, true});
    EXPECT_TRUE(enabled("File", "New Chat"));
    EXPECT_FALSE(enabled("File", "Open Folder…"));
    ASSERT_TRUE(enabled("View", "Show Sidebar"));
    item("View", "Show Sidebar")->trigger();
    item("File", "New Chat")->trigger();
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(newChats, 1);

    // Publishing again replaces the whole set. Now the folder callback exists and the toggle is
    // null, so the two items swap states, and the false flag brings the "Hide Sidebar" title back.
    m_commands->setHomeCommands(HomeCommandActions{"scene", [] {}, [] {}, nullptr, false});
    EXPECT_TRUE(enabled("File", "Open Folder…"));
    EXPECT_FALSE(enabled("View", "Hide Sidebar"));
    EXPECT_EQ(item("View", "Show Sidebar"), nullptr);
}

TEST_F(AppCommandsTest, RunIsAButtonForOneTargetAndASubmenuForTwo)
{
    QStringList ran;
    // The identifier is captured by value because the parameter is gone by the time the menu item
    // is triggered.
    auto target = [&ran](const QString& id, const QString& title) {
        return ChatCommandActions::RunTarget{id, title, [&ran, id] { ran.append(id); }};
    };
    ChatCommandActions chat;
    chat.chatID = "chat-1";
    chat.canRun = true;
    chat.runtimeTitle = "Hide Simulator & Logs";
    chat.toggleRuntime = [] {};
    chat.runTargets = {target("web", "Website")};
    m_commands->setChatCommands(chat);
    ASSERT_TRUE(enabled("Chat", "Run"));
    EXPECT_EQ(item("Chat", "Run")->shortcut(), QKeySequence("Ctrl+R"));
    EXPECT_EQ(item("Chat", "Run")->menu(), nullptr);
    item("Chat", "Run")->trigger();
    EXPECT_EQ(ran, QStringList{"web"});
    // Qt reads a single "&" in a menu text as a mnemonic mark, so the title must be escaped as
    // "&&" to show one ampersand.
    EXPECT_TRUE(enabled("Browser", "Hide Simulator && Logs"));
    EXPECT_FALSE(enabled("Chat", "Pause"));

    chat.runTargets = {target("web", "Website"), target("ios", "iPhone & iPad")};
    m_commands->setChatCommands(chat);
    QAction* submenu = item("Chat", "Run");
    ASSERT_NE(submenu, nullptr);
    ASSERT_NE(submenu->menu(), nullptr);
    EXPECT_TRUE(submenu->isEnabled());
    // With two targets there is no single action for Ctrl+R to run, so the item that opens the
    // submenu carries no shortcut.
    EXPECT_TRUE(submenu->shortcut().isEmpty());
    ASSERT_EQ(submenu->menu()->actions().size(), 2);
    EXPECT_EQ(submenu->menu()->actions()[1]->text(), QStringLiteral("iPhone && iPad"));
    submenu->menu()->actions()[1]->trigger();
    EXPECT_EQ(ran, (QStringList{"web", "ios"}));

    // Both targets are still there, so canRun alone must be able to disable the submenu.
    chat.canRun = false;
    m_commands->setChatCommands(chat);
    EXPECT_FALSE(item("Chat", "Run")->isEnabled());

    // The opposite case: running is allowed but there is nothing to run. The item falls back to a
    // plain disabled one without a submenu.
    chat.runTargets.clear();
    chat.canRun = true;
    m_commands->setChatCommands(chat);
    EXPECT_FALSE(enabled("Chat", "Run"));
    EXPECT_EQ(item("Chat", "Run")->menu(), nullptr);
}

TEST_F(AppCommandsTest, BrowserItemsFollowWhetherThePersonMayActOnThePage)
{
    struct Case {
        const char* name;
        BrowserCommandActions::PageState state;
        bool back, forward, reload;
    };
    // The flags read as held, unlocked, back history, forward history, blank. A held page that
    // isn't unlocked disables all three items. Otherwise Back needs history or a page that isn't
    // blank, Forward needs forward history, and Reload needs a page that isn't blank. "Loaded
    // without history" therefore gives Back and Reload, while "blank with history" gives Back
    // alone.
    const Case cases[] = {
        {"held by the agent", {true, false, true, true, false}, false, false, false},
        {"held but unlocked", {true, true, true, true, false}, true, true, true},
        {"loaded without history", {false, false, false, false, false}, true, false, true},
        {"blank start page", {false, false, false, false, true}, false, false, false},
        {"blank with history", {false, false, true, false, true}, true, false, false},
    };
    int page = 0;
    for (const Case& each : cases) {
        m_commands->setBrowserCommands(BrowserCommandActions::fromPage(&page, each.state, [] {}, [] {}, [] {}));
        EXPECT_EQ(enabled("Browser", "Back"), each.back) << each.name;
        EXPECT_EQ(enabled("Browser", "Forward"), each.forward) << each.name;
        EXPECT_EQ(enabled("Browser", "Reload Page"), each.reload) << each.name;
    }
}

TEST_F(AppCommandsTest, UpdateItemsShowOnceThePluginIsLoadedAndTheToggleOnlyForStaff)
{
    // This plug-in has the wrong kind, so the menu must look as if none had been given.
    loadPlugin(QStringLiteral(TARNWICK_FOREIGN_PLUGIN));
    EXPECT_EQ(item("Help", "Check for Updates…"), nullptr) << "a plug-in of another kind is not kept";

    loadPlugin(QStringLiteral(TARNWICK_RECORDING_UPDATER_PLUGIN));
    ASSERT_NE(item("Help", "Check for Updates…"), nullptr);
    EXPECT_TRUE(menu("Help")->menuAction()->isVisible());
    EXPECT_EQ(item("Help", "Show Internal Builds"), nullptr);

    // The address contains the staff domain but goes on with ".org". Only a comparison of the
    // complete domain turns it down.
    m_account = VoskAccount{"7", QStringLiteral("ada@tarnwick.example.org"), std::nullopt};
    // Setting the member alone tells nobody; this call makes the host and the menu look at the
    // account again.
    m_updates->accountChanged();
    EXPECT_EQ(item("Help", "Show Internal Builds"), nullptr);

    // The same domain in other letter case must count as staff.
    m_account = VoskAccount{"7", QStringLiteral("Ada@TARNWICK.example"), std::nullopt};
    m_updates->accountChanged();
    QAction* toggle = item("Help", "Show Internal Builds");
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isChecked());
    toggle->trigger();
    EXPECT_TRUE(m_updates->internalBuilds());
    // The choice is stored under this key as well as held by the host.
    EXPECT_EQ(m_defaults->boolean(QStringLiteral("mac.updates.internalBuilds")), true);
    EXPECT_TRUE(item("Help", "Show Internal Builds")->isChecked());

    // Enabled only while the plug-in can begin a check.
    EXPECT_TRUE(enabled("Help", "Check for Updates…"));
    // Calls the plug-in's method by name, since the test knows the updater just as a QObject. The
    // item must follow the change without being published again.
    QMetaObject::invokeMethod(m_updates->updater(), "setCanCheck", Q_ARG(bool, false));
    EXPECT_FALSE(enabled("Help", "Check for Updates…"));
    QMetaObject::invokeMethod(m_updates->updater(), "setCanCheck", Q_ARG(bool, true));
    EXPECT_TRUE(enabled("Help", "Check for Updates…"));

    // Counted beforehand because the updater's record may already hold checks; the trigger must
    // add exactly one.
    const int checksBefore = m_updates->updater()->property("calls").toStringList().count("checkForUpdates");
    item("Help", "Check for Updates…")->trigger();
    EXPECT_TRUE(testsupport::waitUntil([&] {
        return m_updates->updater()->property("calls").toStringList().count("checkForUpdates") == checksBefore + 1;
    }));
}

} // namespace
} // namespace vosk
