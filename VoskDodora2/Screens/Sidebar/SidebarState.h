#pragma once

#include "Screens/Sidebar/ListSheet.h"
#include "Screens/Sidebar/ThreadListFilter.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

namespace vosk {

// What one window's sidebar shows besides its navigation: the sheet up, the
// removals and the rename it asks about, the list's filter, paging and
// selection, and the blank chat it opened by itself. It lives as long as the
// sidebar; its pieces (column, list, alerts) read it and tell each other of
// changes through it. Each setter tells only of a real change. Main thread.
class SidebarState final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const std::optional<ListSheet>& presentedSheet() const { return m_presentedSheet; }
    void setPresentedSheet(std::optional<ListSheet> sheet);

    // The project "Remove Project?" asks about, by id.
    const std::optional<QString>& projectToDelete() const { return m_projectToDelete; }
    void setProjectToDelete(std::optional<QString> projectID);
    bool showingDeleteConfirmation() const { return m_showingDeleteConfirmation; }
    void setShowingDeleteConfirmation(bool showing);

    // The chat "Rename Chat" asks about, by id, and the name typed so far.
    const std::optional<QString>& chatToRename() const { return m_chatToRename; }
    void setChatToRename(std::optional<QString> chatID);
    const QString& renameText() const { return m_renameText; }
    void setRenameText(QString text);

    // The chat "Delete Chat?" asks about, by id.
    const std::optional<QString>& chatToDelete() const { return m_chatToDelete; }
    void setChatToDelete(std::optional<QString> chatID);

    ThreadListFilter threadsFilter() const { return m_threadsFilter; }
    void setThreadsFilter(ThreadListFilter filter);

    // Groups whose every chat shows, by group key.
    const QSet<QString>& groupsShowingAll() const { return m_groupsShowingAll; }
    void setGroupsShowingAll(QSet<QString> keys);

    bool isSelecting() const { return m_isSelecting; }
    void setSelecting(bool selecting);
    const QSet<QString>& selectedProjectIDs() const { return m_selectedProjectIDs; }
    void setSelectedProjectIDs(QSet<QString> ids);
    const QSet<QString>& selectedChatIDs() const { return m_selectedChatIDs; }
    void setSelectedChatIDs(QSet<QString> ids);
    bool isDeleteSelectionConfirmationPresented() const { return m_isDeleteSelectionConfirmationPresented; }
    void setDeleteSelectionConfirmationPresented(bool presented);

    // The blank chat the sidebar opened by itself, which must not take the
    // keyboard focus.
    const std::optional<QString>& unfocusedDraftID() const { return m_unfocusedDraftID; }
    void setUnfocusedDraftID(std::optional<QString> chatID);

    // The projects there were when the person left the list for something
    // that may add projects; the reveal compares against it.
    const std::optional<QSet<QString>>& projectIDsBeforeAdding() const { return m_projectIDsBeforeAdding; }
    void setProjectIDsBeforeAdding(std::optional<QSet<QString>> ids);

signals:
    void presentedSheetChanged();
    void removalQuestionsChanged();
    void renameTextChanged();
    void threadsFilterChanged();
    void groupsShowingAllChanged();
    void selectionChanged();
    void unfocusedDraftIDChanged();
    void projectIDsBeforeAddingChanged();

private:
    std::optional<ListSheet> m_presentedSheet;
    std::optional<QString> m_projectToDelete;
    bool m_showingDeleteConfirmation = false;
    std::optional<QString> m_chatToRename;
    QString m_renameText;
    std::optional<QString> m_chatToDelete;
    ThreadListFilter m_threadsFilter = ThreadListFilter::all;
    QSet<QString> m_groupsShowingAll;
    bool m_isSelecting = false;
    QSet<QString> m_selectedProjectIDs;
    QSet<QString> m_selectedChatIDs;
    bool m_isDeleteSelectionConfirmationPresented = false;
    std::optional<QString> m_unfocusedDraftID;
    std::optional<QSet<QString>> m_projectIDsBeforeAdding;
};

} // namespace vosk
