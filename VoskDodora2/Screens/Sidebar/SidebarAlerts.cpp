/*
 * Turns the questions held in SidebarState into dialogs and carries out the answers. A change in
 * the state runs followQuestions(), which opens a dialog that is asked for and not yet open, and
 * rejects one that is no longer asked for. A confirmed answer acts first, through SidebarRemovals,
 * ThreadSelection or ChatStore; closing then clears the question in the state. The state and the
 * dialog pointers must stay in step, because a question still set in the state without a dialog
 * would be opened again.
 */
#include "Screens/Sidebar/SidebarAlerts.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Views/Controls/ConfirmationBox.h"
#include "Screens/Sidebar/RenameChatDialog.h"
#include "Screens/Sidebar/SidebarAlertTexts.h"
#include "Screens/Sidebar/SidebarListing.h"
#include "Screens/Sidebar/SidebarRemovals.h"
#include "Screens/Sidebar/SidebarState.h"
#include "Screens/Sidebar/ThreadSelection.h"
#include "Storage/ChatStore.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace vosk {

namespace {

// Passed along by the removal of one project and the deletion of one chat; the selection's removal
// passes no entry point.
const QString contextMenuEntryPoint = QStringLiteral("context_menu");

// Runs the confirmation when the box closes through its confirm button,
// then the dismissal, however it closes.
template <typename Confirm, typename Dismiss>
void whenAnswered(const ConfirmationBox& question, QObject* owner, Confirm confirm, Dismiss dismiss)
{
    QObject::connect(question.box, &QMessageBox::finished, owner,
        [box = question.box, button = question.confirmButton, confirm, dismiss] {
            // The confirmation has to come before the dismissal: removeProject() reads the
            // project's id from the state, and the dismissal clears it. Closing by Cancel, Escape
            // or reject() leaves another button or none as the clicked one, so only the dismissal
            // runs.
            if (box->clickedButton() == button)
                confirm();
            dismiss();
        });
}

// Closes a question that is no longer asked; its dismissal runs as for Cancel.
void closeIfOpen(QDialog* dialog)
{
    if (dialog)
        dialog->reject();
}

void discard(QDialog* dialog, QObject* owner)
{
    if (!dialog)
        return;
    // Cuts the handlers off first, so that no signal from the dialog reaches the owner or its
    // state while the deletion is pending.
    dialog->disconnect(owner);
    dialog->deleteLater();
}

} // namespace

SidebarAlerts::SidebarAlerts(QWidget* window, SidebarState& state, duzudevi::ProjectsManager& projects)
    : QObject(window)
    , m_window(window)
    , m_state(state)
    , m_projects(&projects)
{
    connect(&m_state, &SidebarState::removalQuestionsChanged, this, &SidebarAlerts::followQuestions);
    connect(&m_state, &SidebarState::renameTextChanged, this, [this] {
        // Typing comes back here through setRenameText(). The comparison stops that echo, which
        // would otherwise set the field again and move the cursor to its end.
        if (m_renameDialog && m_renameDialog->text() != m_state.renameText())
            m_renameDialog->titleField()->setText(m_state.renameText());
    });
    // Picks up questions that were already set in the state before the signal was connected.
    followQuestions();
}

SidebarAlerts::~SidebarAlerts()
{
    // The questions belong to the sidebar's state, which may be gone after this.
    discard(m_removeProjectBox, this);
    discard(m_selectionBox, this);
    discard(m_deleteChatBox, this);
    discard(m_renameDialog, this);
}

void SidebarAlerts::followQuestions()
{
    // One signal serves all four questions, so each step compares its own part of the state with
    // its own dialog and does nothing when they agree.
    followRemoveProject();
    followSelection();
    followRenameChat();
    followDeleteChat();
}

void SidebarAlerts::followRemoveProject()
{
    // While the box is open and still asked for, neither branch runs, so it keeps the text it was
    // opened with.
    if (m_state.showingDeleteConfirmation() && !m_removeProjectBox)
        openRemoveProject();
    else if (!m_state.showingDeleteConfirmation())
        closeIfOpen(m_removeProjectBox);
}

void SidebarAlerts::followSelection()
{
    if (m_state.isDeleteSelectionConfirmationPresented() && !m_selectionBox)
        openSelection();
    else if (!m_state.isDeleteSelectionConfirmationPresented())
        closeIfOpen(m_selectionBox);
}

void SidebarAlerts::followRenameChat()
{
    if (m_state.chatToRename() && !m_renameDialog)
        openRenameChat();
    else if (!m_state.chatToRename())
        closeIfOpen(m_renameDialog);
}

void SidebarAlerts::followDeleteChat()
{
    if (m_state.chatToDelete() && !m_deleteChatBox)
        openDeleteChat();
    else if (!m_state.chatToDelete())
        closeIfOpen(m_deleteChatBox);
}

void SidebarAlerts::openRemoveProject()
{
    QString message;
    // If no id is set or the project is gone, the message stays empty and the question still
    // opens; confirming it then removes nothing.
    if (const std::optional<QString>& projectID = m_state.projectToDelete(); projectID && m_projects) {
        if (const std::shared_ptr<duzudevi::ProjectModel> project = m_projects->project(*projectID))
            message = SidebarAlertTexts::removeProjectMessage(project->name());
    }
    const ConfirmationBox question = ConfirmationBox::open(m_window, tr("Remove Project?"), message, tr("Remove"));
    m_removeProjectBox = question.box;
    whenAnswered(
        question, this, [this] { removeProject(); },
        [this] {
            // Cleared before the state is touched, so that a followQuestions() set off by the
            // change finds no box to reject a second time.
            m_removeProjectBox = nullptr;
            // Closed first, so that forgetting the project does not ask again.
            m_state.setShowingDeleteConfirmation(false);
            m_state.setProjectToDelete(std::nullopt);
        });
}

void SidebarAlerts::removeProject()
{
    const std::optional<QString> projectID = m_state.projectToDelete();
    if (!projectID || !m_projects)
        return;
    // Looked up again on confirmation, since the project may have gone while the question was
    // open.
    if (std::shared_ptr<duzudevi::ProjectModel> project = m_projects->project(*projectID))
        SidebarRemovals::removeProject(std::move(project), contextMenuEntryPoint);
}

void SidebarAlerts::openSelection()
{
    const SidebarListing listing
        = SidebarListing::read(m_projects, duzudevi::ChatStore::shared(), m_state.projectIDsBeforeAdding());
    // Title and message are built from the ticked items as resolved against the listing, not from
    // the raw ids the toolbar counts, so the two numbers can differ.
    const duzudevi::ProjectsManager::ProjectList projects = ThreadSelection::selectedProjects(m_state, listing);
    const std::vector<duzudevi::ChatThread> chats = ThreadSelection::selectedChats(m_state, listing);
    QStringList projectNames;
    for (const std::shared_ptr<duzudevi::ProjectModel>& project : projects)
        projectNames.append(project->name());
    std::vector<SidebarAlertTexts::NamedChat> namedChats;
    for (const duzudevi::ChatThread& chat : chats)
        namedChats.push_back({chat.title, chat.projectID.has_value()});

    const ConfirmationBox question = ConfirmationBox::open(m_window,
        SidebarAlertTexts::selectionTitle(qsizetype(projects.size()), qsizetype(chats.size())),
        SidebarAlertTexts::selectionMessage(projectNames, namedChats), tr("Delete"));
    m_selectionBox = question.box;
    whenAnswered(
        question, this, [this] { removeSelection(); },
        [this] {
            m_selectionBox = nullptr;
            m_state.setDeleteSelectionConfirmationPresented(false);
        });
}

void SidebarAlerts::removeSelection()
{
    // Read again: the stores may have changed while the question was open.
    const SidebarListing listing
        = SidebarListing::read(m_projects, duzudevi::ChatStore::shared(), m_state.projectIDsBeforeAdding());
    ThreadSelection::removeSelection(m_state, listing, m_projects);
}

void SidebarAlerts::openRenameChat()
{
    // Needs chatToRename() to be set, which followRenameChat() has checked. The accepted handler
    // keeps its own copy of the id, so the rename does not depend on the state's value, which the
    // finished handler clears.
    const QString chatID = *m_state.chatToRename();
    auto* dialog = new RenameChatDialog(m_state.renameText(), m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_renameDialog = dialog;
    // Keeps the state's text equal to the field on every edit; renameChat() takes the title from
    // the state, not from the dialog.
    connect(dialog, &RenameChatDialog::textEdited, this, [this](const QString& text) { m_state.setRenameText(text); });
    connect(dialog, &QDialog::accepted, this, [this, chatID] { renameChat(chatID); });
    connect(dialog, &QDialog::finished, this, [this] {
        m_renameDialog = nullptr;
        m_state.setChatToRename(std::nullopt);
    });
    dialog->open();
}

void SidebarAlerts::renameChat(const QString& chatID)
{
    const QString title = RenameChatDialog::savedTitle(m_state.renameText());
    const std::optional<duzudevi::ChatThread> chat = duzudevi::ChatStore::shared().thread(chatID);
    // A title that is blank once trimmed, or a chat deleted while the dialog was open, ends the
    // rename without any change.
    if (title.isEmpty() || !chat)
        return;
    duzudevi::ChatStore::shared().renameThread(chatID, title);
    // The chat was read before the rename, so this is its old title. Typing " Plan " for a chat
    // called "Plan" still calls renameThread(), but reports no rename.
    if (title == chat->title)
        return;
    const QVariantMap properties{{QStringLiteral("chat_id"), chatID}};
    // The event carries the project only if the chat has one and it can still be found; otherwise
    // it is reported with the chat's id alone.
    const std::shared_ptr<duzudevi::ProjectModel> project
        = chat->projectID && m_projects ? m_projects->project(*chat->projectID) : nullptr;
    if (project)
        ProductAnalyticsManager::captureProject(AnalyticsEvent::chatRenamed, *project, properties);
    else
        ProductAnalyticsManager::capture(AnalyticsEvent::chatRenamed, properties);
}

void SidebarAlerts::openDeleteChat()
{
    const std::optional<duzudevi::ChatThread> chat = duzudevi::ChatStore::shared().thread(*m_state.chatToDelete());
    if (!chat) {
        // Deleted elsewhere before it could be asked about.
        m_state.setChatToDelete(std::nullopt);
        return;
    }
    const ConfirmationBox question = ConfirmationBox::open(m_window, tr("Delete Chat?"),
        SidebarAlertTexts::deleteChatMessage({chat->title, chat->projectID.has_value()}), tr("Delete"));
    m_deleteChatBox = question.box;
    // Holds the chat as it was when the question opened, so the deletion needs neither
    // chatToDelete() nor another look in the store.
    whenAnswered(
        question, this, [this, chat = *chat] { SidebarRemovals::deleteChat(chat, contextMenuEntryPoint, m_projects); },
        [this] {
            m_deleteChatBox = nullptr;
            m_state.setChatToDelete(std::nullopt);
        });
}

} // namespace vosk
