/*
 * Shows at most one chat view, built for the route it is given and replaced when the route names
 * another chat. The side room and the threads column's toggle are stored here, so they outlive
 * each view: a new view gets them on creation, the current one on every change. Removing a view
 * reports a room of 0.
 */
#include "Screens/Sidebar/ChatDetailColumn.h"

#include "Screens/Workspace/ProjectActiveChatView.h"
#include "Screens/WorkspaceRuntime/InstalledWorkspacePieces.h"

#include "Storage/ChatModel.h"
#include "Storage/ChatStore.h"

#include <QVBoxLayout>

namespace vosk {

ChatDetailColumn::ChatDetailColumn(
    duzudevi::ProjectsManager& projects, ChatView::Environment chatEnvironment, QWidget* parent)
    : QWidget(parent)
    , m_projects(projects)
    , m_chatEnvironment(std::move(chatEnvironment))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
}

ProjectActiveChatView* ChatDetailColumn::chatView() const
{
    return m_chatView;
}

void ChatDetailColumn::showRoute(
    const std::optional<ThreadsRoute>& route, const std::optional<QString>& unfocusedDraftID)
{
    // The chat's head shows at once; its transcript fills in once read.
    std::shared_ptr<duzudevi::ChatModel> chat
        = route ? duzudevi::ChatStore::shared().model(route->id, duzudevi::HistoryRead::inBackground) : nullptr;
    // No route and a route without a chat in the store end the same way, with an empty column.
    if (!chat) {
        clear();
        return;
    }
    // Without an unfocused draft the optional is empty and differs from every id, so the chat may
    // take the focus.
    const bool autoFocuses = unfocusedDraftID != route->id;
    // The same chat keeps its view and takes only the new focus setting.
    if (m_chatView && m_chatView->chatID() == route->id) {
        m_chatView->setAutoFocusesWhenEmpty(autoFocuses);
        return;
    }
    clear();
    ProjectActiveChatView::Options options;
    options.opensFiles = route->opensFiles;
    options.autoFocusesWhenEmpty = autoFocuses;
    options.ownsNavigationStack = true;
    m_chatView = new ProjectActiveChatView(m_projects, std::move(chat), std::move(options), InstalledWorkspacePieces::all(),
        m_chatEnvironment, this);
    m_chatView->setChatSideRoom(m_chatSideRoom);
    m_chatView->setThreadsColumnToggle(m_toggle);
    connect(m_chatView, &ProjectActiveChatView::runtimeColumnRoomChanged, this,
        &ChatDetailColumn::runtimeColumnRoomChanged);
    layout()->addWidget(m_chatView);
}

void ChatDetailColumn::setChatSideRoom(std::optional<double> room)
{
    m_chatSideRoom = room;
    if (m_chatView)
        m_chatView->setChatSideRoom(room);
}

void ChatDetailColumn::setThreadsColumnToggle(std::optional<ThreadsColumnToggle> toggle)
{
    m_toggle = std::move(toggle);
    if (m_chatView)
        m_chatView->setThreadsColumnToggle(m_toggle);
}

// Off the screen first, so that a flight in it ends at once.
void ChatDetailColumn::clear()
{
    if (!m_chatView)
        return;
    m_chatView->hide();
    delete m_chatView.data();
    // The QPointer is already null here, so a slot that asks for chatView() gets null.
    emit runtimeColumnRoomChanged(0);
}

} // namespace vosk
