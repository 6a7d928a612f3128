#pragma once

#include "Screens/WidgetDriving.h"

#include "AppShell/WindowRoot.h"
#include "ChatView/ChatScreen.h"
#include "Home/ProjectChatsColumn.h"
#include "Home/HomeProjectList.h"

#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace vosk::screens {

// Back to the project list, its one project picked and New Chat pressed, as
// a person does it: the blank chat's screen with its composer; none (and a
// failed test) when the window does not get there.
inline ChatScreen* startNewChat()
{
    WindowRoot* window = waitFor<WindowRoot>();
    if (!window)
        return nullptr;
    if (window->chatScreen())
        click(window->backButton());
    auto* list = window->home()->findChild<QListWidget*>();
    if (!list || !waitUntil([&] { return list->isVisible() && list->count() == 1; })) {
        ADD_FAILURE() << "the project is not listed";
        return nullptr;
    }
    click(list->viewport(), list->visualItemRect(list->item(0)).center());
    QPushButton* newChat = window->chatsColumn()->newChatButton();
    if (!waitUntil([&] { return newChat->isEnabled(); })) {
        ADD_FAILURE() << "New Chat stays dimmed with the project picked";
        return nullptr;
    }
    click(newChat);
    if (!waitUntil([&] { return window->chatScreen() && window->chatScreen()->inputBar(); })) {
        ADD_FAILURE() << "New Chat showed no chat screen with a composer";
        return nullptr;
    }
    return window->chatScreen();
}

} // namespace vosk::screens
