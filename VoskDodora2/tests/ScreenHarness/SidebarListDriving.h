#pragma once

#include "ScreenHarness/ScreenSession.h"
#include "ScreenHarness/Screenshot.h"
#include "ScreenHarness/WidgetDriving.h"

#include "Core/Application/AppDirectories.h"
#include "Screens/Sidebar/ChatListRow.h"
#include "Screens/Sidebar/MoreMenu.h"
#include "Screens/Sidebar/SidebarToolbar.h"
#include "Screens/Sidebar/ThreadGroupHeader.h"
#include "Screens/Sidebar/ThreadListPagingButton.h"
#include "Screens/Sidebar/ThreadListTopFade.h"
#include "Screens/Sidebar/ThreadListView.h"

#include "Conversation/ChatThread.h"
#include "Conversation/ConversationEntry.h"
#include "Foundation/Date.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ProjectMetadata.h"
#include "Storage/ProjectStateStore.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

// Chats and projects written to disk before the application starts, and the
// sidebar's thread list read and driven the way a person reads and scrolls it.
namespace vosk::screens {

inline duzudevi::Date timeAgo(std::chrono::seconds age)
{
    return duzudevi::Date::now().addingSeconds(-double(age.count()));
}

// A project as earlier sessions left it: its folder in the app's projects
// folder, and its state under the id the chats name and with its last edit.
inline void writeStoredProject(
    const ScreenSession& session, const QString& name, const QString& id, std::chrono::seconds editedAgo)
{
    const duzudevi::Date lastEdited = timeAgo(editedAgo);
    session.makeProjectFolder(name);
    const QString meta = QDir(session.appFolder()).filePath(AppDirectories::meta.name);
    duzudevi::ProjectStateStore(name, meta).save(duzudevi::ProjectMetadata::make(id, lastEdited, lastEdited));
}

struct StoredChat {
    QString id;
    QString title;
    // How long before the launch the chat last changed.
    std::chrono::seconds age;
    std::optional<QString> projectID = {};
};

// Each chat with a prompt and an answer, in the app's chats folder.
inline void writeStoredChats(const ScreenSession& session, const std::vector<StoredChat>& chats)
{
    QDir().mkpath(session.chatsFolder());
    duzudevi::ChatStateStore store(session.chatsFolder());
    for (const StoredChat& chat : chats) {
        const duzudevi::Date updated = timeAgo(chat.age);
        store.saveThread(duzudevi::ChatThread::make(
            chat.id, chat.title, updated, updated, duzudevi::ChatThread::Kind::chat, std::nullopt, chat.projectID));
        store.saveConversationHistory(
            {duzudevi::ConversationEntry::userPrompt(chat.title + u'?', updated),
                duzudevi::ConversationEntry::agentResponse(QStringLiteral("Noted."), updated)},
            chat.id);
    }
    store.waitForPendingWrites();
}

// What a row of the thread list shows a person: "# " and the name for a
// project's header, a chat's title, "More" or "Less", or the empty group's
// text; nothing for anything else.
inline QString listRowText(QWidget* row)
{
    QLabel* label = nullptr;
    QString prefix;
    if (auto* header = qobject_cast<ThreadGroupHeader*>(row)) {
        label = header->findChild<QLabel*>(QStringLiteral("name"));
        prefix = QStringLiteral("# ");
    } else if (qobject_cast<ChatListRow*>(row)) {
        label = row->findChild<QLabel*>(QStringLiteral("title"));
    } else if (qobject_cast<ThreadListPagingButton*>(row)) {
        for (QLabel* shown : row->findChildren<QLabel*>()) {
            if (!shown->text().isEmpty())
                label = shown;
        }
    } else {
        label = qobject_cast<QLabel*>(row);
    }
    return label ? prefix + label->text() : QString();
}

// The list's shown rows, by where they stand in its content, once they
// stand still.
inline std::map<int, QWidget*> shownListRows(ThreadListView* list)
{
    waitUntil([&] { return !list->isSlidingRows() && !list->isScrollingToTop(); });
    std::map<int, QWidget*> rows;
    const int offset = list->verticalScrollBar()->value();
    for (QWidget* row : list->viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (row->isVisible() && !listRowText(row).isEmpty())
            rows[row->y() + offset] = row;
    }
    return rows;
}

// Pixels of a widget's area that stand out from the window's background as
// text does; a dimmed or blurred row has few.
inline int textPixelsOver(const Screenshot& shot, QWidget* widget, const QRect& area)
{
    const int background = widget->window()->palette().color(QPalette::Window).lightness();
    return shot.count(widget, area, [&](QColor pixel) { return std::abs(pixel.lightness() - background) > 100; });
}

// One turn of the mouse wheel over the list, by notches (up for more than
// 0), or by a part of a notch, as a fine wheel turns.
inline void turnListWheel(ThreadListView* list, int notches, int partsOfANotch = 1)
{
    const QPoint at = list->viewport()->rect().center();
    const QPoint angle(0, 120 * notches / partsOfANotch);
    QWheelEvent wheel(
        at, list->viewport()->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &wheel);
}

inline bool isListAtItsEnd(ThreadListView* list)
{
    return list->verticalScrollBar()->value() >= list->verticalScrollBar()->maximum();
}

// The wheel turned up until the list stands at its top.
inline void scrollListToItsTop(ThreadListView* list)
{
    for (int turn = 0; turn < 500 && list->verticalScrollBar()->value() > 0; ++turn)
        turnListWheel(list, 1);
    waitUntil([&] { return !list->isSlidingRows(); });
}

// Every row from the list's top to its end, read while the wheel scrolls
// it through; the list is left at its top.
inline QStringList readListThrough(ThreadListView* list)
{
    scrollListToItsTop(list);
    std::map<int, QString> seen;
    for (int turn = 0; turn < 500; ++turn) {
        for (const auto& [top, row] : shownListRows(list))
            seen[top] = listRowText(row);
        if (isListAtItsEnd(list))
            break;
        turnListWheel(list, -1);
    }
    scrollListToItsTop(list);
    QStringList rows;
    for (const auto& [top, text] : seen)
        rows.append(text);
    return rows;
}

// The rows from the one after the project's header to the next header.
inline QStringList projectGroupRows(const QStringList& rows, const QString& projectName)
{
    const qsizetype header = rows.indexOf(QStringLiteral("# ") + projectName);
    QStringList group;
    for (qsizetype index = header + 1; header >= 0 && index < rows.size() && !rows[index].startsWith(u'#'); ++index)
        group.append(rows[index]);
    return group;
}

// The band at the list's top where the fade hides or dims rows, at the
// greeting's cover of the moment.
inline int listFadeHeight(ThreadListView* list)
{
    const ThreadListEdge::Fade fade = list->topFade()->currentFade();
    return int(std::ceil(fade.bandHeight + fade.gradientHeight));
}

// The row that shows the text, scrolled from the list's top until the whole
// of it shows below the fade; none (and a failed test) when it never does.
inline QWidget* revealListRow(ThreadListView* list, const QString& text)
{
    scrollListToItsTop(list);
    for (int turn = 0; turn < 500; ++turn) {
        for (const auto& [top, row] : shownListRows(list)) {
            if (listRowText(row) == text && row->y() >= listFadeHeight(list)
                && row->geometry().bottom() < list->viewport()->height())
                return row;
        }
        if (isListAtItsEnd(list))
            break;
        turnListWheel(list, -1);
    }
    ADD_FAILURE() << "no row of the list shows " << text.toStdString();
    return nullptr;
}

// The More menu opened with the mouse; none (and a failed test) when it does not open.
inline MoreMenu* openMoreMenu()
{
    auto* toolbar = waitFor<SidebarToolbar>();
    if (!toolbar || !activate(toolbar))
        return nullptr;
    click(toolbar->moreButton());
    MoreMenu* menu = nullptr;
    if (!waitUntil([&] { return (menu = find<MoreMenu>()) != nullptr; }))
        ADD_FAILURE() << "More opened no menu";
    return menu;
}

inline QAction* moreMenuEntry(QMenu* menu, const QString& title)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == title)
            return action;
    }
    ADD_FAILURE() << "the More menu has no entry " << title.toStdString();
    return nullptr;
}

inline bool closeMoreMenu(MoreMenu* menu)
{
    QTest::keyClick(menu, Qt::Key_Escape);
    return waitUntil([] { return find<MoreMenu>() == nullptr; });
}

// Picks the More menu's entry of that title with the mouse; whether the
// menu offered it and closed.
inline bool pickMoreMenuEntry(const QString& title)
{
    MoreMenu* menu = openMoreMenu();
    if (!menu)
        return false;
    QAction* entry = moreMenuEntry(menu, title);
    if (!entry) {
        closeMoreMenu(menu);
        return false;
    }
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
    return waitUntil([] { return find<MoreMenu>() == nullptr; });
}

// Picks the entry of that title in the More menu's Add Project submenu with
// the mouse; whether the submenu offered it and the menus closed.
inline bool pickAddProjectEntry(const QString& title)
{
    MoreMenu* menu = openMoreMenu();
    if (!menu)
        return false;
    QAction* addProject = moreMenuEntry(menu, QStringLiteral("Add Project"));
    QMenu* submenu = addProject ? addProject->menu() : nullptr;
    if (!submenu) {
        closeMoreMenu(menu);
        return false;
    }
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(addProject).center());
    if (!waitUntil([&] { return submenu->isVisible(); })) {
        ADD_FAILURE() << "Add Project opened no submenu";
        closeMoreMenu(menu);
        return false;
    }
    QAction* entry = moreMenuEntry(submenu, title);
    if (!entry) {
        closeMoreMenu(menu);
        return false;
    }
    QTest::mouseClick(submenu, Qt::LeftButton, Qt::NoModifier, submenu->actionGeometry(entry).center());
    return waitUntil([] { return find<MoreMenu>() == nullptr && find<QMenu>() == nullptr; });
}

// Whether the More menu ticks the entry of that title when it opens; none
// when the menu does not offer it.
inline std::optional<bool> isMoreMenuEntryTicked(const QString& title)
{
    MoreMenu* menu = openMoreMenu();
    if (!menu)
        return std::nullopt;
    QAction* entry = moreMenuEntry(menu, title);
    const std::optional<bool> ticked = entry ? std::optional(entry->isChecked()) : std::nullopt;
    closeMoreMenu(menu);
    return ticked;
}

} // namespace vosk::screens
