#pragma once

#include <QObject>
#include <QPointer>

class QMessageBox;
class QWidget;

namespace duzudevi {
class ProjectsManager;
}

namespace vosk {

class RenameChatDialog;
class SidebarState;

// The sidebar's four questions: "Remove Project?", the selection's removal,
// "Rename Chat" and "Delete Chat?". Each opens window-modal over the widget
// when the sidebar's state asks it, clears that question when it closes,
// and does what was confirmed. Belongs to the sidebar; main thread.
class SidebarAlerts final : public QObject {
    Q_OBJECT

public:
    SidebarAlerts(QWidget* window, SidebarState& state, duzudevi::ProjectsManager& projects);
    ~SidebarAlerts() override;

    // The questions open now, for the sidebar's own tests.
    QMessageBox* removeProjectBox() const { return m_removeProjectBox; }
    QMessageBox* selectionBox() const { return m_selectionBox; }
    QMessageBox* deleteChatBox() const { return m_deleteChatBox; }
    RenameChatDialog* renameDialog() const { return m_renameDialog; }

private:
    void followQuestions();
    void followRemoveProject();
    void followSelection();
    void followRenameChat();
    void followDeleteChat();

    void openRemoveProject();
    void openSelection();
    void openRenameChat();
    void openDeleteChat();

    void removeProject();
    void removeSelection();
    void renameChat(const QString& chatID);

    QWidget* m_window;
    SidebarState& m_state;
    // Held weakly: the sidebar may outlive the application's projects.
    QPointer<duzudevi::ProjectsManager> m_projects;
    QPointer<QMessageBox> m_removeProjectBox;
    QPointer<QMessageBox> m_selectionBox;
    QPointer<QMessageBox> m_deleteChatBox;
    QPointer<RenameChatDialog> m_renameDialog;
};

} // namespace vosk
