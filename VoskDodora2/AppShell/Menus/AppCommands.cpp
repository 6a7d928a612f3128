/*
 * Builds the menu bar once and then keeps its items in step with what the screens offer. A screen
 * hands in its offer, or none when it has nothing to offer; the setter stores it and refresh
 * derives titles, visibility and enabled states from the stored offers and the update state.
 * Choosing an item mostly looks the offer up again at that moment. A change in the updates leads
 * to the same refresh.
 */
#include "AppShell/Menus/AppCommands.h"

#include "Core/Backend/VoskAuth.h"
#include "Foundation/TaskLauncher.h"
#include "Core/Models/StaffAccount.h"
#include "Views/Style/PlainText.h"
#include "Core/Updates/MacUpdates.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

namespace vosk {
namespace {

// Titles that come from data are plain text, not mnemonics.
QString plainTitle(const QString& title)
{
    return PlainText::withoutMnemonics(title);
}

// The action of an offer as it is now; none when the offer or the action is absent.
template<class Offer>
std::function<void()> actionOf(const std::optional<Offer>& offer, std::function<void()> Offer::*action)
{
    // Returns a copy of the callback, so it stays valid while it runs even if it causes the offer
    // to be replaced. An offer with an empty callback gives the same result as no offer.
    if (!offer)
        return nullptr;
    return (*offer).*action;
}

} // namespace

AppCommands::Hooks AppCommands::applicationHooks(std::function<void()> openNewWindow)
{
    // The account is a function and not a value, so a refresh sees who is signed in at that time.
    return {std::move(openNewWindow), [] { return VoskAuth::currentAccount(); }};
}

AppCommands::AppCommands(QMenuBar* menuBar, MacUpdates& updates, Hooks hooks)
    : QObject(menuBar)
    , m_menuBar(menuBar)
    , m_updates(updates)
    , m_hooks(std::move(hooks))
{
    // The menus stand in the bar in this order. All of them must be built before refresh, which
    // uses their items without null checks.
    addFileMenu();
    addViewMenu();
    addChatMenu();
    addBrowserMenu();
    addHelpMenu();
    connect(&m_updates, &MacUpdates::changed, this, &AppCommands::refresh);
    refresh();
}

AppCommands::~AppCommands()
{
    // The menus belong to the menu bar, so they would stay behind if only this object went. The
    // guarded pointers are null for menus already destroyed, which makes the delete harmless then.
    for (const QPointer<QMenu>& menu : m_menus)
        delete menu.data();
}

void AppCommands::setHomeCommands(std::optional<HomeCommandActions> home)
{
    // Compared before the move overwrites the old offer. std::function objects cannot be compared
    // with each other, so an equal offer may still hold other callbacks: it is stored in either
    // case, and only the refresh is skipped.
    const bool same = home == m_home;
    m_home = std::move(home);
    if (!same)
        refresh();
}

void AppCommands::setChatCommands(std::optional<ChatCommandActions> chat)
{
    const bool same = chat == m_chat;
    m_chat = std::move(chat);
    if (!same)
        refresh();
}

void AppCommands::setBrowserCommands(std::optional<BrowserCommandActions> page)
{
    const bool same = page == m_page;
    m_page = std::move(page);
    if (!same)
        refresh();
}

QMenu* AppCommands::addMenu(const QString& title)
{
    QMenu* menu = m_menuBar->addMenu(title);
    // Recorded for the destructor; the run targets' submenu is not, as it goes with its parent
    // menu.
    m_menus.append(menu);
    return menu;
}

QAction* AppCommands::addItem(QMenu* menu, const QString& title, const QKeySequence& shortcut,
                              std::function<void()> trigger)
{
    QAction* action = menu->addAction(title);
    action->setShortcut(shortcut);
    // This object is the context, so the callback ends with it. An empty trigger is allowed and
    // makes the item do nothing here.
    connect(action, &QAction::triggered, this, [trigger = std::move(trigger)] {
        if (trigger)
            trigger();
    });
    return action;
}

void AppCommands::addFileMenu()
{
    QMenu* file = addMenu(tr("File"));
    // Each item reads the offer as it is when chosen; an offer gone by then does nothing.
    m_newChat = addItem(file, tr("New Chat"), QKeySequence(Qt::CTRL | Qt::Key_N), [this] {
        if (auto action = actionOf(m_home, &HomeCommandActions::newChat))
            action();
    });
    // The hook is copied into the item now, unlike the offers, which are looked up when the item
    // is chosen.
    addItem(file, tr("New Window"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N), m_hooks.openNewWindow);
    file->addSeparator();
    m_openFolder = addItem(file, tr("Open Folder…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), [this] {
        if (auto action = actionOf(m_home, &HomeCommandActions::openFolder))
            action();
    });
    file->addSeparator();
    // The app's own quit, as a signal from the desktop gives it: running turns are kept, paused.
    addItem(file, tr("Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q), [] { QCoreApplication::quit(); });
}

void AppCommands::addViewMenu()
{
    QMenu* view = addMenu(tr("View"));
    // Control-Command-S on the other platform; the desktop keeps Meta for itself.
    m_toggleSidebar = addItem(view, tr("Hide Sidebar"), QKeySequence(Qt::Key_F9), [this] {
        if (auto action = actionOf(m_home, &HomeCommandActions::toggleThreads))
            action();
    });
    view->addSeparator();
    m_showChat = addItem(view, tr("Chat"), QKeySequence(Qt::CTRL | Qt::Key_1), [this] {
        if (auto action = actionOf(m_chat, &ChatCommandActions::showChat))
            action();
    });
    m_showFiles = addItem(view, tr("Files"), QKeySequence(Qt::CTRL | Qt::Key_2), [this] {
        if (auto action = actionOf(m_chat, &ChatCommandActions::showFiles))
            action();
    });
}

void AppCommands::addChatMenu()
{
    QMenu* chat = addMenu(tr("Chat"));
    // Stands for the first target, and is shown while there are fewer than two; refreshRunTargets
    // swaps it with the submenu of the same title.
    m_run = addItem(chat, tr("Run"), QKeySequence(Qt::CTRL | Qt::Key_R), [this] {
        if (m_chat && !m_chat->runTargets.isEmpty() && m_chat->runTargets.first().run)
            m_chat->runTargets.first().run();
    });
    m_runTargets = chat->addMenu(tr("Run"));
    m_pause = addItem(chat, tr("Pause"), QKeySequence(Qt::CTRL | Qt::Key_Period), [this] {
        if (auto action = actionOf(m_chat, &ChatCommandActions::pause))
            action();
    });
}

void AppCommands::addBrowserMenu()
{
    QMenu* browser = addMenu(tr("Browser"));
    m_toggleRuntime = addItem(browser, tr("Show Browser"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B), [this] {
        if (auto action = actionOf(m_chat, &ChatCommandActions::toggleRuntime))
            action();
    });
    browser->addSeparator();
    m_back = addItem(browser, tr("Back"), QKeySequence(Qt::CTRL | Qt::Key_BracketLeft), [this] {
        // refresh enables Back, Forward and Reload by their flags alone, so the callback is tested
        // here before the call.
        if (m_page && m_page->canGoBack && m_page->goBack)
            m_page->goBack();
    });
    m_forward = addItem(browser, tr("Forward"), QKeySequence(Qt::CTRL | Qt::Key_BracketRight), [this] {
        if (m_page && m_page->canGoForward && m_page->goForward)
            m_page->goForward();
    });
    m_reload = addItem(browser, tr("Reload Page"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), [this] {
        if (m_page && m_page->canReload && m_page->reload)
            m_page->reload();
    });
}

void AppCommands::addHelpMenu()
{
    // The other platform's application menu; its update items live here.
    m_help = addMenu(tr("Help"));
    // A guarded pointer, so choosing the item after the update object is gone starts no task.
    QPointer<MacUpdates> updates(&m_updates);
    m_checkForUpdates = addItem(m_help, tr("Check for Updates…"), QKeySequence(), [updates] {
        if (updates)
            duzudevi::launchTask(updates, QStringLiteral("macUpdates"), [updates] { return updates->checkForUpdates(); });
    });
    // Has no trigger of its own: the toggled connection below passes the new check state on.
    m_internalBuilds = addItem(m_help, tr("Show Internal Builds"), QKeySequence(), nullptr);
    m_internalBuilds->setCheckable(true);
    connect(m_internalBuilds, &QAction::toggled, &m_updates, &MacUpdates::setInternalBuilds);
}

// Sets every state afresh instead of adjusting the last one, so it can be repeated at no cost to
// correctness. It needs the items the constructor made.
void AppCommands::refresh()
{
    m_newChat->setEnabled(m_home.has_value());
    // An item whose callback is empty is greyed out just as if the whole offer were absent.
    m_openFolder->setEnabled(bool(actionOf(m_home, &HomeCommandActions::openFolder)));
    m_toggleSidebar->setText(m_home && m_home->isThreadsHidden ? tr("Show Sidebar") : tr("Hide Sidebar"));
    m_toggleSidebar->setEnabled(bool(actionOf(m_home, &HomeCommandActions::toggleThreads)));
    m_showChat->setEnabled(bool(actionOf(m_chat, &ChatCommandActions::showChat)));
    m_showFiles->setEnabled(bool(actionOf(m_chat, &ChatCommandActions::showFiles)));
    refreshRunTargets();
    m_pause->setEnabled(bool(actionOf(m_chat, &ChatCommandActions::pause)));
    // The chat's title is data and may contain an ampersand, which a menu would take for a
    // mnemonic; the fallback is the app's own text.
    m_toggleRuntime->setText(m_chat ? plainTitle(m_chat->runtimeTitle) : tr("Show Browser"));
    m_toggleRuntime->setEnabled(bool(actionOf(m_chat, &ChatCommandActions::toggleRuntime)));
    m_back->setEnabled(m_page && m_page->canGoBack);
    m_forward->setEnabled(m_page && m_page->canGoForward);
    m_reload->setEnabled(m_page && m_page->canReload);

    const bool available = m_updates.isAvailable();
    m_checkForUpdates->setVisible(available);
    m_checkForUpdates->setEnabled(m_updates.canCheckForUpdates());
    // The hook may be empty; then no account is passed on.
    const auto account = m_hooks.currentAccount ? m_hooks.currentAccount() : std::nullopt;
    m_internalBuilds->setVisible(available && StaffAccount::isStaff(account));
    // Its only items are the update items: without them it would open empty.
    m_help->menuAction()->setVisible(available);
    // setChecked emits toggled when the state changes, which would send the value just read back
    // to setInternalBuilds as if the person had chosen it. The blocker lasts to the end of the
    // method.
    const QSignalBlocker quiet(m_internalBuilds);
    m_internalBuilds->setChecked(m_updates.internalBuilds());
}

void AppCommands::refreshRunTargets()
{
    // With no target Run is visible but disabled, with one it runs that target, and with two it
    // gives way to a submenu of two items. A true value also implies m_chat is set, which the uses
    // below rely on.
    const bool asSubmenu = m_chat && m_chat->runTargets.size() >= 2;
    m_run->setVisible(!asSubmenu);
    m_run->setEnabled(m_chat && !m_chat->runTargets.isEmpty() && m_chat->canRun);
    m_runTargets->menuAction()->setVisible(asSubmenu);
    m_runTargets->setEnabled(asSubmenu && m_chat->canRun);
    // A target may be running its item as the list changes: the old items go later.
    for (QAction* old : m_runTargets->actions()) {
        // actions() returned its list by value, so removing items does not disturb the loop.
        // Removal takes effect at once, before the new items are added; only the destruction waits
        // for the event loop.
        m_runTargets->removeAction(old);
        old->deleteLater();
    }
    if (!asSubmenu)
        return;
    // Each item keeps its own copy of the target's callback, so it does not depend on the target's
    // position in a later list.
    for (const ChatCommandActions::RunTarget& target : m_chat->runTargets)
        addItem(m_runTargets, plainTitle(target.title), QKeySequence(), target.run);
}

} // namespace vosk
