/*
 * Holds the sidebar state of one window and emits a signal once a setter has stored a different
 * value. The setters share assignIfChanged, so listeners already find the new value in the
 * getters, and writing the same value back stops there instead of going round. Some fields share a
 * signal without saying which one changed, so its listeners have to read them all again.
 */
#include "Screens/Sidebar/SidebarState.h"

#include <utility>

namespace vosk {

namespace {

// Stores the value and says whether it changed.
template <typename Value> bool assignIfChanged(Value& field, Value value)
{
    // Two empty optionals are equal, but an empty optional and one holding an empty set are not:
    // going from no snapshot to a snapshot of no projects is a change.
    if (field == value)
        return false;
    field = std::move(value);
    return true;
}

} // namespace

void SidebarState::setPresentedSheet(std::optional<ListSheet> sheet)
{
    if (assignIfChanged(m_presentedSheet, std::move(sheet)))
        emit presentedSheetChanged();
}

void SidebarState::setProjectToDelete(std::optional<QString> projectID)
{
    if (assignIfChanged(m_projectToDelete, std::move(projectID)))
        emit removalQuestionsChanged();
}

// Independent of projectToDelete: neither setter touches the other's field, and changing both
// emits twice.
void SidebarState::setShowingDeleteConfirmation(bool showing)
{
    if (assignIfChanged(m_showingDeleteConfirmation, showing))
        emit removalQuestionsChanged();
}

void SidebarState::setChatToRename(std::optional<QString> chatID)
{
    if (assignIfChanged(m_chatToRename, std::move(chatID)))
        emit removalQuestionsChanged();
}

// Has a signal of its own, so typing does not stir the listeners of removalQuestionsChanged.
void SidebarState::setRenameText(QString text)
{
    if (assignIfChanged(m_renameText, std::move(text)))
        emit renameTextChanged();
}

void SidebarState::setChatToDelete(std::optional<QString> chatID)
{
    if (assignIfChanged(m_chatToDelete, std::move(chatID)))
        emit removalQuestionsChanged();
}

void SidebarState::setThreadsFilter(ThreadListFilter filter)
{
    if (assignIfChanged(m_threadsFilter, filter))
        emit threadsFilterChanged();
}

// Replaces the whole set; to add one group, pass the current keys together with the new one.
void SidebarState::setGroupsShowingAll(QSet<QString> keys)
{
    if (assignIfChanged(m_groupsShowingAll, std::move(keys)))
        emit groupsShowingAllChanged();
}

// Ending the selection leaves the selected ids in place; a caller that wants them gone sets them
// as well.
void SidebarState::setSelecting(bool selecting)
{
    if (assignIfChanged(m_isSelecting, selecting))
        emit selectionChanged();
}

void SidebarState::setSelectedProjectIDs(QSet<QString> ids)
{
    if (assignIfChanged(m_selectedProjectIDs, std::move(ids)))
        emit selectionChanged();
}

void SidebarState::setSelectedChatIDs(QSet<QString> ids)
{
    if (assignIfChanged(m_selectedChatIDs, std::move(ids)))
        emit selectionChanged();
}

void SidebarState::setDeleteSelectionConfirmationPresented(bool presented)
{
    if (assignIfChanged(m_isDeleteSelectionConfirmationPresented, presented))
        emit removalQuestionsChanged();
}

void SidebarState::setUnfocusedDraftID(std::optional<QString> chatID)
{
    if (assignIfChanged(m_unfocusedDraftID, std::move(chatID)))
        emit unfocusedDraftIDChanged();
}

void SidebarState::setProjectIDsBeforeAdding(std::optional<QSet<QString>> ids)
{
    if (assignIfChanged(m_projectIDsBeforeAdding, std::move(ids)))
        emit projectIDsBeforeAddingChanged();
}

} // namespace vosk
