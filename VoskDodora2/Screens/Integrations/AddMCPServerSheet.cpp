/*
 * Runs the two steps of adding a server inside one dialog. A navigation stack starts on the
 * connect form, and the form's success callback pushes the projects step for the new integration's
 * id; that step's Done accepts the dialog. Escape and the window's close ask the form whether a
 * connect runs, while the Close item calls done() directly and so passes by that check.
 */
#include "Screens/Integrations/AddMCPServerSheet.h"

#include "Screens/Artifacts/ArtifactsSheet.h"
#include "Screens/Integrations/CustomMCPServerView.h"
#include "Screens/Integrations/IntegrationProjectsStep.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include "Integrations/Integration.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace vosk {

AddMCPServerSheet::AddMCPServerSheet(IntegrationsModel& model, QPointer<duzudevi::ProjectsManager> projects,
                                     ProjectIconStore& icons, std::shared_ptr<MCPOAuthWebSession> webSession,
                                     QWidget* window)
    : QDialog(window)
    , m_model(model)
    , m_projects(std::move(projects))
    , m_icons(icons)
    , m_close(new VoskToolbarIconButton(tr("Close"), QStringLiteral("xmark"), false, false, false, false, {}))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Add MCP Server"));
    // Close works in every state, also while a connect runs.
    m_close->setAction([this] { done(QDialog::Rejected); });

    m_form = new CustomMCPServerView(
        [this](const duzudevi::Integration& integration) { showProjectsStep(integration.id); }, m_model,
        std::move(webSession));
    // The root's bar item before the stack reads it.
    NavigationItem::of(m_form)->setLeading({m_close});
    m_stack = new NavigationStack(m_form, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    // Without a window there is nothing to measure, so the dialog keeps Qt's own default size.
    if (window)
        resize(ArtifactsSheet::pageSize(window->window()->size()));
}

AddMCPServerSheet::~AddMCPServerSheet() = default;

IntegrationProjectsStep* AddMCPServerSheet::projectsStep() const
{
    return qobject_cast<IntegrationProjectsStep*>(m_stack->topPage());
}

void AddMCPServerSheet::reject()
{
    // Escape is refused while a connect runs; Close still works.
    if (m_form->isConnecting())
        return;
    QDialog::reject();
}

void AddMCPServerSheet::closeEvent(QCloseEvent* event)
{
    if (m_form->isConnecting()) {
        // Close events arrive accepted, so a bare return would let the window close.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void AddMCPServerSheet::showProjectsStep(const QString& integrationID)
{
    // Set before the push, so addedID() already names the integration when the step appears.
    m_addedID = integrationID;
    auto* step = new IntegrationProjectsStep(integrationID, [this] { accept(); }, m_projects, m_model, m_icons);
    m_stack->push(step, integrationID);
}

} // namespace vosk
