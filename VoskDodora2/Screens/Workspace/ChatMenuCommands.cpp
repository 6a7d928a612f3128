#include "Screens/Workspace/ChatMenuCommands.h"

#include "Core/ChatSession/ChatViewModel.h"
#include "Screens/HostWindow/HostWindow.h"
#include "Screens/HostWindow/WindowMenuCommands.h"

#include <QEvent>
#include <QWidget>

namespace vosk {

ChatCommandActions ChatMenuCommands::actionsFor(const std::shared_ptr<ChatViewModel>& viewModel)
{
    ChatCommandActions actions;
    actions.chatID = viewModel->threadID();
    actions.canRun = !viewModel->isProcessing();
    actions.runtimeTitle = tr("Show Browser");
    if (viewModel->isProcessing()) {
        // The turn may have ended by the time the item is chosen.
        actions.pause = [weak = std::weak_ptr<ChatViewModel>(viewModel)] {
            if (const std::shared_ptr<ChatViewModel> model = weak.lock())
                model->pauseByPerson();
        };
    }
    return actions;
}

ChatMenuCommands::ChatMenuCommands(QWidget* view, std::shared_ptr<ChatViewModel> viewModel)
    : ChatMenuCommands(view, viewModel->threadID(), [viewModel] { return actionsFor(viewModel); })
{
    connect(viewModel.get(), &ChatViewModel::isProcessingChanged, this, &ChatMenuCommands::refresh);
}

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
    m_publishedTo = m_view->window();
    commands->setChatCommands(m_offer());
}

void ChatMenuCommands::withdraw()
{
    const HostWindow* host = HostWindow::holding(std::exchange(m_publishedTo, nullptr));
    WindowMenuCommands* commands = host ? host->menuCommands() : nullptr;
    if (commands && commands->chatCommands() && commands->chatCommands()->chatID == m_chatID)
        commands->setChatCommands(std::nullopt);
}

} // namespace vosk
