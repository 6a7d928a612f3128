#pragma once

#include "Core/Identity/VoskAccount.h"
#include "Screens/HostWindow/BrowserCommandActions.h"
#include "Screens/HostWindow/WindowMenuCommands.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QMenuBar;

namespace vosk {

class MacUpdates;

// The menu bar of one window: File, View, Chat, Browser and Help. The
// window's screens publish what they offer (home, chat, browser); an item
// whose offer is absent is disabled. The update items sit in Help while the
// update plug-in is loaded. Main thread.
class AppCommands : public QObject, public WindowMenuCommands {
    Q_OBJECT

public:
    struct Hooks {
        // Opens another application window.
        std::function<void()> openNewWindow;
        std::function<std::optional<VoskAccount>()> currentAccount;
    };

    static Hooks applicationHooks(std::function<void()> openNewWindow);

    AppCommands(QMenuBar* menuBar, MacUpdates& updates, Hooks hooks);
    // Takes its menus out of the menu bar.
    ~AppCommands() override;

    void setHomeCommands(std::optional<HomeCommandActions> home) override;
    void setChatCommands(std::optional<ChatCommandActions> chat) override;
    const std::optional<ChatCommandActions>& chatCommands() const override { return m_chat; }
    void setBrowserCommands(std::optional<BrowserCommandActions> page) override;
    const std::optional<BrowserCommandActions>& browserCommands() const override { return m_page; }

private:
    // The items are made once and brought up to date on every change.
    void addFileMenu();
    void addViewMenu();
    void addChatMenu();
    void addBrowserMenu();
    void addHelpMenu();
    QMenu* addMenu(const QString& title);
    QAction* addItem(QMenu* menu, const QString& title, const QKeySequence& shortcut, std::function<void()> trigger);
    void refresh();
    void refreshRunTargets();

    QPointer<QMenuBar> m_menuBar;
    MacUpdates& m_updates;
    Hooks m_hooks;
    std::optional<HomeCommandActions> m_home;
    std::optional<ChatCommandActions> m_chat;
    std::optional<BrowserCommandActions> m_page;

    QList<QPointer<QMenu>> m_menus;

    QAction* m_newChat = nullptr;
    QAction* m_openFolder = nullptr;
    QAction* m_toggleSidebar = nullptr;
    QAction* m_showChat = nullptr;
    QAction* m_showFiles = nullptr;
    QAction* m_run = nullptr;
    QMenu* m_runTargets = nullptr;
    QAction* m_pause = nullptr;
    QAction* m_toggleRuntime = nullptr;
    QAction* m_back = nullptr;
    QAction* m_forward = nullptr;
    QAction* m_reload = nullptr;
    QMenu* m_help = nullptr;
    QAction* m_checkForUpdates = nullptr;
    QAction* m_internalBuilds = nullptr;
};

} // namespace vosk
