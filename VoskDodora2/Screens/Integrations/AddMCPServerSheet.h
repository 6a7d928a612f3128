#pragma once

#include <QDialog>
#include <QPointer>

#include <memory>
#include <optional>

namespace duzudevi {
class ProjectsManager;
} // namespace duzudevi

namespace vosk {

class CustomMCPServerView;
class IntegrationProjectsStep;
class IntegrationsModel;
class MCPOAuthWebSession;
class NavigationStack;
class ProjectIconStore;
class VoskToolbarIconButton;

// The window-modal sheet that adds a remote MCP server: the connect form,
// then, once the server is stored, the projects step, whose Done closes the
// sheet. Close works in every state; Escape and the window's close are
// refused while a connect runs. Made anew for each showing. GUI thread only.
class AddMCPServerSheet final : public QDialog {
    Q_OBJECT

public:
    // webSession: where sign-in pages show; none for the system browser.
    AddMCPServerSheet(IntegrationsModel& model, QPointer<duzudevi::ProjectsManager> projects,
                      ProjectIconStore& icons, std::shared_ptr<MCPOAuthWebSession> webSession = nullptr,
                      QWidget* window = nullptr);
    ~AddMCPServerSheet() override;

    NavigationStack* stack() const { return m_stack; }
    CustomMCPServerView* form() const { return m_form; }
    VoskToolbarIconButton* closeButton() const { return m_close; }
    // The id of the integration just connected; none before.
    const std::optional<QString>& addedID() const { return m_addedID; }
    // The projects step once pushed; null before.
    IntegrationProjectsStep* projectsStep() const;

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showProjectsStep(const QString& integrationID);

    IntegrationsModel& m_model;
    QPointer<duzudevi::ProjectsManager> m_projects;
    ProjectIconStore& m_icons;
    std::optional<QString> m_addedID;
    VoskToolbarIconButton* m_close;
    CustomMCPServerView* m_form;
    NavigationStack* m_stack;
};

} // namespace vosk
