/*
 * Holds one table from scene id to chat id for the whole process, which AppWindows::chatForWindow
 * reads to avoid chats open elsewhere.
 */
#include "Core/Windows/WindowChats.h"

namespace vosk {

WindowChats& WindowChats::shared()
{
    static WindowChats chats;
    return chats;
}

void WindowChats::setOpenChat(const QString& sceneID, const QString& chatID)
{
    if (chatID.isEmpty())
        m_openChats.remove(sceneID);
    else
        m_openChats.insert(sceneID, chatID);
}

void WindowChats::removeScene(const QString& sceneID)
{
    m_openChats.remove(sceneID);
}

} // namespace vosk
