/*
 * Pairs what a workspace adds to the shared stores while its chat is on screen with what it takes
 * back. appear and disappear are the outer pair, guarded by m_hasAppeared. followSimulator works
 * apart from them, on the state's change signal, and uses a flag in WorkspaceState to count the
 * screen once. disappear ends in leaveSimulator, which removes that count if the simulator is
 * still showing.
 */
#include "Core/Workspace/WorkspaceLifecycle.h"

#include "Core/AccessRequests/AccessRequestStore.h"
#include "Core/ChatSession/LastOpenChatStore.h"
#include "Core/ChatSession/UnreadChatsStore.h"
#include "Core/Notifications/CompletionNotificationController.h"
#include "Core/Roadmap/ProjectRoadmapModel.h"
#include "Core/Simulators/SimulatorManager.h"
#include "Core/Simulators/SimulatorSessionStore.h"
#include "Core/Workspace/WorkspaceState.h"

#include "Projects/ProjectModel.h"

namespace vosk {

WorkspaceLifecycle::Services WorkspaceLifecycle::Services::application(const QString& chatID)
{
    // postWaiting starts empty, so only access requests are announced unless the caller adds more.
    return {&SimulatorSessionStore::manager(chatID), &UnreadChatsStore::shared(),
            &CompletionNotificationController::shared(), &LastOpenChatStore::shared(), &AccessRequestStore::shared(),
            {}};
}

// The chat and project ids are kept as members because disappear needs them even when the state
// has been destroyed first.
WorkspaceLifecycle::WorkspaceLifecycle(WorkspaceState& state, Services services, Hooks hooks, QObject* parent)
    : QObject(parent)
    , m_state(&state)
    , m_chatID(state.chatID())
    , m_projectID(state.inputs().project ? std::optional(state.inputs().project->id()) : std::nullopt)
    , m_services(std::move(services))
    , m_hooks(std::move(hooks))
{
    connect(m_state, &WorkspaceState::changed, this, &WorkspaceLifecycle::followSimulator);
}

WorkspaceLifecycle::~WorkspaceLifecycle()
{
    // Takes the counts back if nobody called disappear; after an earlier call it returns at once.
    disappear();
}

void WorkspaceLifecycle::appear()
{
    if (m_hasAppeared)
        return;
    m_hasAppeared = true;
    m_services.simulator->addChatScreens(1);
    m_services.unreadChats->chatAppeared(m_chatID);
    m_services.notifications->clearDelivered(m_chatID);
    recordVisit();
    if (m_hooks.afterAppearance)
        m_hooks.afterAppearance();
}

void WorkspaceLifecycle::disappear()
{
    if (!m_hasAppeared)
        return;
    // Cleared before the hook runs, so a nested disappear returns at once and the counts drop only
    // once.
    m_hasAppeared = false;
    if (m_hooks.beforeDisappearance)
        m_hooks.beforeDisappearance();
    // This screen must leave the count before it is read below: going from 1 to 0 posts the
    // waiting notifications, going from 2 to 1 does not.
    m_services.simulator->addChatScreens(-1);
    m_services.unreadChats->chatDisappeared(m_chatID);
    // While another window still shows the chat, nothing waits unseen.
    if (m_services.simulator->chatScreenCount() == 0)
        postWaitingNotifications();
    if (m_projectID)
        m_services.lastOpenChats->chatDisappeared(*m_projectID, m_chatID);
    m_services.simulator->setOpenRequest(std::nullopt);
    if (m_state && m_state->showSimulator())
        leaveSimulator();
}

void WorkspaceLifecycle::setProjectID(std::optional<QString> projectID)
{
    if (projectID == m_projectID)
        return;
    m_projectID = std::move(projectID);
    // Before appearance the id is only stored, since appear records the visit itself.
    if (m_hasAppeared)
        recordVisit();
}

void WorkspaceLifecycle::followSimulator()
{
    const bool shows = m_state->showSimulator();
    // The flag tells whether this screen is already counted, so unrelated state changes do not
    // count it again.
    if (shows == m_state->countsAsSimulatorScreen())
        return;
    // Set before the count moves, so that a nested call set off by this change finds the two
    // already equal.
    m_state->setCountsAsSimulatorScreen(shows);
    m_services.simulator->addSimulatorScreens(shows ? 1 : -1);
}

void WorkspaceLifecycle::enteredBackground()
{
    m_services.simulator->holdOutOfSight();
}

void WorkspaceLifecycle::setRoadmap(ProjectRoadmapModel* roadmap)
{
    m_roadmap = roadmap;
}

void WorkspaceLifecycle::chatProcessingChanged(bool isProcessing)
{
    // A newer reload makes the model drop an older one's result.
    if (!isProcessing && m_roadmap && !m_roadmap->isInert())
        m_roadmap->reload();
}

void WorkspaceLifecycle::recordVisit()
{
    if (m_projectID)
        m_services.lastOpenChats->recordVisit(*m_projectID, m_chatID);
}

void WorkspaceLifecycle::postWaitingNotifications()
{
    m_services.accessRequests->notifyPending(m_chatID);
    for (const auto& post : m_services.postWaiting)
        post(m_chatID);
}

// The screen's own count goes first; the chat is away when no other screen
// still counts as showing its simulator.
void WorkspaceLifecycle::leaveSimulator()
{
    m_state->setRuntimeOpenedAt(std::nullopt);
    // Read before this screen's share is removed. A share of 1 out of 1 means nobody else shows
    // the simulator and the chat is marked away; 1 out of 2 means another screen still does.
    const int countBefore = m_services.simulator->simulatorScreenCount();
    const int ownCount = m_state->countsAsSimulatorScreen() ? 1 : 0;
    if (m_state->countsAsSimulatorScreen()) {
        m_state->setCountsAsSimulatorScreen(false);
        m_services.simulator->addSimulatorScreens(-1);
    }
    if (ownCount >= countBefore && m_hooks.markChatAway)
        m_hooks.markChatAway(m_chatID);
    // With the counting flag already false, the change this sets off finds nothing left to
    // subtract in followSimulator.
    m_state->setShowSimulator(false);
}

} // namespace vosk
