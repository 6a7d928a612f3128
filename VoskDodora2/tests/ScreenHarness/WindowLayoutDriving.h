#pragma once

#include "ScreenHarness/ScreenSession.h"
#include "ScreenHarness/WidgetDriving.h"

#include "Core/DeepLinks/OpenURLChannel.h"
#include "Screens/Home/ProjectListView.h"
#include "Screens/Sidebar/ChatDetailColumn.h"
#include "Screens/Sidebar/ChatListRow.h"
#include "Screens/Sidebar/ProjectRowsNavigationView.h"
#include "Screens/Workspace/ProjectActiveChatView.h"

#include "Conversation/ChatThread.h"
#include "Conversation/ConversationEntry.h"
#include "Foundation/Date.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ProjectLocations.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>

#include <vector>

// Driving the window's layout, links and accounts in the launched app: chats
// and projects written where the app finds them at its launch, the rows, the
// menu bar, the divider and the link channel as a person or the desktop uses
// them.
namespace vosk::screens {

// One chat written to disk before the launch; a conversation of one prompt,
// so the list shows it.
struct ChatOnDisk {
    QString id;
    QString title;
    // Seconds after a fixed moment; the list shows newer chats first.
    double updatedAfter = 0;
};

// A project folder in the app's projects folder, registered under the given
// id as the app registers the folders it adopts, with its chats.
inline void writeProjectWithChats(
    const ScreenSession& session, const QString& name, const QString& projectID, const std::vector<ChatOnDisk>& chats)
{
    const QString folder = session.makeProjectFolder(name);
    const QString meta = QDir(session.appFolder()).filePath(QStringLiteral("ZRMeta"));
    QDir().mkpath(meta);
    duzudevi::ProjectLocations(QDir(meta).filePath(duzudevi::ProjectLocations::fileName))
        .registerFolder(folder, projectID);
    const duzudevi::Date start = duzudevi::Date::now().addingSeconds(-3600);
    duzudevi::ChatStateStore store(session.chatsFolder());
    for (const ChatOnDisk& chat : chats) {
        const duzudevi::Date updated = start.addingSeconds(chat.updatedAfter);
        store.saveThread(duzudevi::ChatThread::make(
            chat.id, chat.title, start, updated, duzudevi::ChatThread::Kind::chat, std::nullopt, projectID));
        store.saveConversationHistory(
            {duzudevi::ConversationEntry::userPrompt(QStringLiteral("About ") + chat.title, updated)}, chat.id);
    }
    store.waitForPendingWrites();
}

inline ProjectRowsNavigationView* shownSidebar()
{
    return find<ProjectRowsNavigationView>();
}

// The chat the wide window shows beside its list; empty while none shows.
inline QString chatBesideTheList()
{
    ProjectRowsNavigationView* sidebar = shownSidebar();
    ProjectActiveChatView* view = sidebar ? sidebar->detailColumn()->chatView() : nullptr;
    return view && view->isVisible() ? view->chatID() : QString();
}

// The shown row of the chat; none while the list shows none.
inline ChatListRow* chatRow(const QString& chatID)
{
    for (ChatListRow* row : findAll<ChatListRow>()) {
        if (row->content().chatID == chatID)
            return row;
    }
    return nullptr;
}

// Clicks the chat's row once the list shows it; false (and a failed test) when it does not.
inline bool openChatRow(const QString& chatID)
{
    ChatListRow* row = nullptr;
    if (!waitUntil([&] { return (row = chatRow(chatID)) != nullptr; })) {
        ADD_FAILURE() << "the list shows no row of the chat " << chatID.toStdString();
        return false;
    }
    click(row);
    return true;
}

// Clicks the enabled item of the title in the open menu and waits for the
// menu to close; false (and a failed test) when the menu offers no such item.
inline bool pickFromOpenMenu(QMenu* menu, const QString& title)
{
    QAction* item = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == title && action->isEnabled())
            item = action;
    }
    if (!item) {
        ADD_FAILURE() << "the menu " << menu->title().toStdString() << " offers no " << title.toStdString();
        menu->close();
        return false;
    }
    click(menu, menu->actionGeometry(item).center());
    return waitUntil([&] { return !menu->isVisible(); });
}

// Chooses the command of the window's menu bar as a person does: the menu's
// title, then the command in the menu that opens. False (and a failed test)
// when the menu or an enabled command of the title is not there.
inline bool chooseMenuCommand(QMainWindow* window, const QString& menuTitle, const QString& commandTitle)
{
    QMenuBar* bar = window->menuBar();
    QAction* menuAction = nullptr;
    for (QAction* action : bar->actions()) {
        if (action->text() == menuTitle && action->menu())
            menuAction = action;
    }
    if (!menuAction) {
        ADD_FAILURE() << "the menu bar has no menu " << menuTitle.toStdString();
        return false;
    }
    if (!activate(window)) {
        ADD_FAILURE() << "the window did not become active";
        return false;
    }
    QMenu* menu = menuAction->menu();
    click(bar, bar->actionGeometry(menuAction).center());
    if (!waitUntil([&] { return menu->isVisible(); })) {
        ADD_FAILURE() << "the menu " << menuTitle.toStdString() << " did not open";
        return false;
    }
    return pickFromOpenMenu(menu, commandTitle);
}

// Presses the left button on the widget's middle, moves the pointer by each
// horizontal offset in turn (from the press) and releases it at the last.
// The widget may move as the pointer drags it; the pointer does not.
inline void dragHorizontally(QWidget* widget, const std::vector<int>& offsets)
{
    const QPoint pressedAt = widget->mapToGlobal(widget->rect().center());
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, widget->mapFromGlobal(pressedAt));
    QPoint at = pressedAt;
    for (const int offset : offsets) {
        at = pressedAt + QPoint(offset, 0);
        QTest::mouseMove(widget, widget->mapFromGlobal(at));
    }
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, widget->mapFromGlobal(at));
}

// Hands the link to the running app over the session bus, as the desktop or a
// second start of the app does; whether the app took the call.
inline bool deliverLink(const QUrl& link)
{
    const QString connectionName = QStringLiteral("screen-tests-link-sender");
    bool delivered = false;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
        QDBusPendingCall call = OpenURLChannel::handOver(bus, {link});
        delivered = bus.isConnected() && waitUntil([&] { return call.isFinished(); }) && !call.isError();
    }
    QDBusConnection::disconnectFromBus(connectionName);
    return delivered;
}

} // namespace vosk::screens
