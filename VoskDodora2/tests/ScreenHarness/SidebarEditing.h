#pragma once

#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/ScreenDisplay.h"
#include "ScreenHarness/ScreenSession.h"
#include "ScreenHarness/WidgetDriving.h"

#include "Core/Application/AppDirectories.h"
#include "Screens/Sidebar/ChatListRow.h"

#include "Conversation/ChatThread.h"
#include "Conversation/ConversationEntry.h"
#include "Foundation/Date.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ProjectLocations.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <optional>

// Changing chats and projects from the sidebar of the launched app: the
// chats and projects an earlier run left on disk, and the context menus and
// questions a person goes through to rename, delete and remove them.
namespace vosk::screens {

// What an earlier run of the app left on disk, written before the launch.
namespace SidebarHistory {

struct Project {
    QString id;
    QString folder;
};

// A folder of the user-projects folder with its files, registered as a
// project under an id of its own as the app registers a folder it adopted,
// so that chats can belong to it before the app first lists it.
inline Project addProject(const ScreenSession& session, const QString& name, const QStringList& fileNames)
{
    const QString folder = session.makeProjectFolder(name);
    for (const QString& fileName : fileNames) {
        QFile file(QDir(folder).filePath(fileName));
        if (file.open(QIODevice::WriteOnly))
            file.write(QStringLiteral("Kept by %1.\n").arg(name).toUtf8());
    }
    const QString metaFolder = QDir(session.appFolder()).filePath(AppDirectories::meta.name);
    QDir().mkpath(metaFolder);
    duzudevi::ProjectLocations registry(QDir(metaFolder).filePath(duzudevi::ProjectLocations::fileName));
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return {registry.registerFolder(folder, id).id, folder};
}

// A chat with one prompt and its answer, last changed the minutes ago; its id.
inline QString addChat(
    const ScreenSession& session, const QString& title, const std::optional<QString>& projectID, double minutesAgo)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const duzudevi::Date updated = duzudevi::Date::now().addingSeconds(-60 * minutesAgo);
    duzudevi::ChatStateStore store(session.chatsFolder());
    store.saveThread(duzudevi::ChatThread::make(
        id, title, updated.addingSeconds(-60), updated, duzudevi::ChatThread::Kind::chat, std::nullopt, projectID));
    store.saveConversationHistory({duzudevi::ConversationEntry::userPrompt(title + QStringLiteral("?"), updated),
                                      duzudevi::ConversationEntry::agentResponse(title + u'.', updated)},
        id);
    store.waitForPendingWrites();
    return id;
}

// The chat's folder in the app's chats folder.
inline QString chatFolder(const ScreenSession& session, const QString& chatID)
{
    return QDir(session.chatsFolder()).filePath(chatID);
}

// The chat's record as the app keeps it on disk now; empty once it is gone.
inline QJsonObject storedChat(const ScreenSession& session, const QString& chatID)
{
    QFile file(QDir(chatFolder(session, chatID)).filePath(QStringLiteral("thread.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace SidebarHistory

// The shown row of a chat whose content passes the test; none while the list shows none.
template <class Test> ChatListRow* findChatRowWhere(Test test)
{
    for (ChatListRow* row : findAll<ChatListRow>()) {
        if (test(row->content()))
            return row;
    }
    return nullptr;
}

inline ChatListRow* findChatRow(const QString& title)
{
    return findChatRowWhere([&](const ChatRowContent& content) { return content.title == title; });
}

// Whether a person's click at the widget's middle reaches it: it is on
// screen and nothing lies over it there.
inline bool isUncovered(QWidget* widget)
{
    QWidget* hit = QApplication::widgetAt(widget->mapToGlobal(widget->rect().center()));
    return hit && (hit == widget || widget->isAncestorOf(hit));
}

// Whether a label of the widget shows the text as it is.
inline bool showsText(const QWidget* widget, const QString& text)
{
    const QList<QLabel*> labels = widget->findChildren<QLabel*>();
    return std::any_of(
        labels.begin(), labels.end(), [&](const QLabel* label) { return label->isVisible() && label->text() == text; });
}

// A right click on the widget, as the X server reports it: the press, the
// context menu the platform asks for, the release.
inline void rightClick(QWidget* widget)
{
    const QPoint at = widget->rect().center();
    QTest::mousePress(widget, Qt::RightButton, Qt::NoModifier, at);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &request);
    QTest::mouseRelease(widget, Qt::RightButton, Qt::NoModifier, at);
}

// The entry of the shown menu with the title clicked; whether a menu offered it enabled.
inline bool chooseMenuEntry(const QString& title)
{
    QMenu* menu = nullptr;
    QAction* entry = nullptr;
    const bool offered = waitUntil([&] {
        for (QMenu* shown : findAll<QMenu>()) {
            for (QAction* action : shown->actions()) {
                if (action->text() == title && action->isEnabled() && !shown->actionGeometry(action).isEmpty()) {
                    menu = shown;
                    entry = action;
                    return true;
                }
            }
        }
        return false;
    });
    if (!offered)
        return false;
    // The menu deletes itself once it closes.
    const QPointer<QMenu> chosen = menu;
    click(menu, menu->actionGeometry(entry).center());
    return waitUntil([&] { return !chosen || !chosen->isVisible(); });
}

// The widget's context menu opened with a right click and the entry chosen in it.
inline bool chooseFromContextMenu(QWidget* widget, const QString& title)
{
    if (!activate(widget))
        return false;
    rightClick(widget);
    return chooseMenuEntry(title);
}

// The person turns to another application and back to the window: the app
// goes inactive, as the X server's focus leaves for the root window, and
// active again. Whether both happened.
inline bool lookAwayAndBack(QWidget* window)
{
    const QString display = ScreenDisplay::display().name();
    QProcess rootInfo;
    rootInfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-display"), display, QStringLiteral("-root")});
    rootInfo.waitForFinished(int(screenWait.count()));
    const QRegularExpressionMatch root = QRegularExpression(QStringLiteral(R"(Window id: (0x[0-9a-f]+))"))
                                             .match(QString::fromUtf8(rootInfo.readAll()));
    if (!root.hasMatch())
        return false;
    QProcess focus;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    focus.setProcessEnvironment(environment);
    focus.start(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), root.captured(1)});
    if (!focus.waitForFinished(int(screenWait.count())) || focus.exitCode() != 0)
        return false;
    if (!waitUntil([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }))
        return false;
    return activate(window);
}

} // namespace vosk::screens
