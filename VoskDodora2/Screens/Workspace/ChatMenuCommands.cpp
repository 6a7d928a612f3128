#include "Screens/Workspace/ChatMenuCommands.h"

#include "AppShell/SceneWindow.h"
#include "Core/ChatSession/ChatViewModel.h"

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
    : QObject(view)
    , m_view(view)
    , m_viewModel(std::move(viewModel))
{
    m_view->installEventFilter(this);
    connect(m_viewModel.get(), &ChatViewModel::isProcessingChanged, this, [this] {
        if (m_publishedTo)
            publish();
    });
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
    auto* sceneWindow = qobject_cast<SceneWindow*>(m_view->window());
    if (!sceneWindow)
        return;
    m_publishedTo = sceneWindow->commands();
    m_publishedTo->setChatCommands(actionsFor(m_viewModel));
}

void ChatMenuCommands::withdraw()
{
    AppCommands* commands = std::exchange(m_publishedTo, nullptr);
    if (commands && commands->chatCommands() && commands->chatCommands()->chatID == m_viewModel->threadID())
        commands->setChatCommands(std::nullopt);
}

} // namespace vosk
