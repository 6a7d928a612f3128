/*
 * Publishes one chat's commands to its window's menu bar while the chat's view shows. An event
 * filter on the view turns Show into publish and Hide into withdraw, and refresh publishes again
 * only while m_publishedTo is set.
 */
#include "Screens/Workspace/ChatMenuCommands.h"

#include "Screens/HostWindow/HostWindow.h"
#include "Screens/HostWindow/WindowMenuCommands.h"

#include <QEvent>
#include <QWidget>

namespace vosk {

ChatMenuCommands::ChatMenuCommands(QWidget* view, QString chatID, Offer offer)
    : QObject(view)
    , m_view(view)
    , m_chatID(std::move(chatID))
    , m_offer(std::move(offer))
{
    m_view->installEventFilter(this);
}

void ChatMenuCommands::refresh()
{
    if (m_publishedTo)
        publish();
}

ChatMenuCommands::~ChatMenuCommands()
{
    withdraw();
}

bool ChatMenuCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::Show)
        publish();
    else if (watched == m_view && event->type() == QEvent::Hide)
        withdraw();
    return QObject::eventFilter(watched, event);
}

void ChatMenuCommands::publish()
{
    const HostWindow* host = HostWindow::holding(m_view);
    WindowMenuCommands* commands = host ? host->menuCommands() : nullptr;
    if (!commands)
        return;
    // Remembered so that withdraw goes to the window that got the offer, even if the view has
    // moved to another since.
    m_publishedTo = m_view->window();
    commands->setChatCommands(m_offer());
}

void ChatMenuCommands::withdraw()
{
    const HostWindow* host = HostWindow::holding(std::exchange(m_publishedTo, nullptr));
    WindowMenuCommands* commands = host ? host->menuCommands() : nullptr;
    // Another chat may have published to the same menu bar meanwhile; its commands carry a
    // different chatID and stay.
    if (commands && commands->chatCommands() && commands->chatCommands()->chatID == m_chatID)
        commands->setChatCommands(std::nullopt);
}

} // namespace vosk
