/*
 * Opening a side column here first clears its rivals and then sets the new one in WorkspaceState,
 * which holds what is shown. The close methods double as that clearing step, so they are also
 * called when their column is not showing.
 */
#include "Core/Workspace/WorkspaceColumns.h"

#include "Core/Workspace/RoadmapViewings.h"
#include "Core/Workspace/WorkspaceLinkedColumnRules.h"
#include "Core/Workspace/WorkspaceState.h"

namespace vosk {

namespace {

const QString dismissedReason = QStringLiteral("dismissed");

} // namespace

// The state and the viewings are held by reference and must outlive this object. refreshChanges,
// projectExists and openChat are called without a test, and an empty std::function throws when
// called, so they must be set; the two runtime hooks may be empty.
WorkspaceColumns::WorkspaceColumns(WorkspaceState& state, RoadmapViewings& viewings, Hooks hooks)
    : m_state(state), m_viewings(viewings), m_hooks(std::move(hooks))
{
}

bool WorkspaceColumns::openLinkAsColumn(const ChatFileDestination& destination)
{
    if (!m_state.isSideBySide())
        return false;
    showLinkedColumn(WorkspaceLinkedColumnRules::column(destination, m_hooks.projectExists));
    return true;
}

void WorkspaceColumns::showLinkedColumn(ChatLinkedColumn column)
{
    hideRuntime();
    closeChangesColumn();
    closeRoadmapColumn();
    m_state.setLinkedColumn(std::move(column));
}

void WorkspaceColumns::closeLinkedColumn()
{
    m_state.setLinkedColumn(std::nullopt);
}

void WorkspaceColumns::showChangesColumn()
{
    hideRuntime();
    closeRoadmapColumn();
    closeLinkedColumn();
    m_state.setChangesColumnPresented(true);
}

void WorkspaceColumns::closeChangesColumn()
{
    // showLinkedColumn and presentRoadmapColumn call this unconditionally; without the check, each
    // would start a refresh although no changes column had closed.
    if (!m_state.isChangesColumnPresented())
        return;
    m_state.setChangesColumnPresented(false);
    m_hooks.refreshChanges();
}

void WorkspaceColumns::presentRoadmapColumn()
{
    hideRuntime();
    closeChangesColumn();
    closeLinkedColumn();
    m_state.setRoadmapColumnPresented(true);
}

void WorkspaceColumns::closeRoadmapColumn()
{
    // Keeps a visit from being ended when another column opens and the roadmap was not showing.
    if (!m_state.isRoadmapColumnPresented())
        return;
    m_state.setRoadmapColumnPresented(false);
    m_viewings.end();
}

void WorkspaceColumns::openInFiles(const ChatFileTarget& target)
{
    closeLinkedColumn();
    m_state.setLinkedFileForFiles(target);
}

void WorkspaceColumns::openChatFromColumn(const QString& chatID)
{
    closeLinkedColumn();
    if (chatID == m_state.chatID())
        return;
    m_hooks.openChat(chatID, m_state.windowSceneID());
}

void WorkspaceColumns::hideRuntime()
{
    // The simulator and the browser have separate flags, so both are checked. A hook that is set
    // takes over the whole step, and the flag is cleared here only when there is none.
    if (m_state.showSimulator()) {
        if (m_hooks.runtime.hideSimulator)
            m_hooks.runtime.hideSimulator(dismissedReason);
        else
            m_state.setShowSimulator(false);
    }
    if (m_state.isBrowserOverlayPresented()) {
        if (m_hooks.runtime.setBrowserPresented)
            m_hooks.runtime.setBrowserPresented(false, dismissedReason);
        else
            m_state.setBrowserOverlayPresented(false);
    }
}

} // namespace vosk
