/*
 * Builds the integrations tab around a navigation stack and presents its sheets and dialogs. The
 * root list reports clicks through callbacks: opening a server or GitHub pushes a route wrapped in
 * a QVariant, and the stack's destination callback has makePage() turn that route back into a
 * page. The same route values let the path be read and set from outside. Sheets are parented to
 * the window, not to this page, and delete themselves on close. When there are no integration
 * services, the root is a notice and m_tab stays null.
 */
#include "Screens/Sidebar/IntegrationsTabPage.h"

#include "Core/DeviceData/DeviceConsentAnswers.h"
#include "Core/Integrations/Calls/IntegrationServices.h"
#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Core/Projects/AddProjectRoute.h"
#include "Core/ProjectIcons/ProjectIconStore.h"
#include "Core/Repositories/GitHubAvatarLoader.h"
#include "Core/Repositories/SharedGitHubBrowser.h"
#include "Screens/DeviceData/DeviceConsentDialog.h"
#include "Screens/Integrations/AddMCPServerSheet.h"
#include "Screens/Integrations/DeviceIntegrationSheet.h"
#include "Screens/Integrations/GitHubIntegrationPage.h"
#include "Screens/Integrations/IntegrationKeySheet.h"
#include "Screens/Integrations/IntegrationProjectsStep.h"
#include "Screens/Integrations/IntegrationsTabView.h"
#include "Screens/Integrations/MCPServerPage.h"
#include "Screens/Projects/AddProjectSheet.h"
#include "Screens/Projects/ProjectFilePicker.h"
#include "Screens/Sidebar/HideSidebarButton.h"
#include "Screens/Sidebar/ThreadsRouteValues.h"
#include "Views/Animation/WindowZoomOverlay.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"

#include <QAbstractButton>
#include <QLabel>
#include <QVBoxLayout>

namespace vosk {

// Both GitHub helpers are children of this page and made once, so each GitHub page pushed later
// shares the same browser and avatar loader.
IntegrationsTabPage::IntegrationsTabPage(IntegrationServices* integrations,
                                         QPointer<duzudevi::ProjectsManager> projects, QWidget* parent)
    : QWidget(parent)
    , m_integrations(integrations)
    , m_projects(std::move(projects))
    , m_gitHub(new SharedGitHubBrowser(this))
    , m_avatars(new GitHubAvatarLoader(this))
{
    // The root is made before m_stack exists. That works because its callbacks read m_stack only
    // when they fire, so makeRoot() itself must not use the stack.
    QWidget* root = makeRoot();
    NavigationItem::of(root)->setTitle(tr("Integrations"));
    m_stack = new NavigationStack(root, this);
    m_stack->setDestination([this](const QVariant& value) { return makePage(value); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
}

IntegrationsTabPage::~IntegrationsTabPage() = default;

QWidget* IntegrationsTabPage::makeRoot()
{
    auto* root = new QWidget;
    root->setAutoFillBackground(true);
    root->setBackgroundRole(QPalette::Window);
    auto* rootLayout = new QVBoxLayout(root);
    // Returning early leaves m_tab null, just as the other branch leaves m_notice null; exactly
    // one of the two is set.
    if (!m_integrations) {
        m_notice = new QLabel(tr("Connected servers, GitHub and device integrations are not available in this window."));
        m_notice->setWordWrap(true);
        m_notice->setAlignment(Qt::AlignCenter);
        // Disabling the label gives it the palette's muted text colour.
        m_notice->setEnabled(false);
        rootLayout->addStretch(1);
        rootLayout->addWidget(m_notice);
        rootLayout->addStretch(1);
        return root;
    }
    IntegrationsTabActions actions;
    actions.onAddServer = [this] { presentAddServerSheet(); };
    actions.onOpenServer = [this](const duzudevi::Integration& integration) {
        // Only the integration's id goes into the route, so the page looks the server up by id
        // instead of holding a copy of it.
        m_stack->push(ThreadsRouteValues::value(IntegrationsServerRoute{integration.id}));
    };
    actions.onOpenGitHub = [this] { m_stack->push(ThreadsRouteValues::value(IntegrationsGitHubRoute{})); };
    actions.onTurnOnDevice = [this](duzudevi::DeviceIntegrationKind kind) { presentDeviceSheet(kind); };
    actions.onOpenDeviceSettings = [this](duzudevi::DeviceIntegrationKind kind) { askDeviceAccessAgain(kind); };
    m_tab = new IntegrationsTabView(m_integrations->model(), std::move(actions));
    rootLayout->setContentsMargins(0, 0, 0, 0);
    rootLayout->addWidget(m_tab);
    return root;
}

// Called by the stack for a pushed value. A value that is no integrations route gives null instead
// of a page.
QWidget* IntegrationsTabPage::makePage(const QVariant& value)
{
    const std::optional<IntegrationsRoute> route = ThreadsRouteValues::integrationsRoute(value);
    if (!route)
        return nullptr;
    if (const auto* server = std::get_if<IntegrationsServerRoute>(&*route))
        return makeServerPage(server->integrationID);
    return makeGitHubPage();
}

QWidget* IntegrationsTabPage::makeServerPage(const QString& integrationID)
{
    // A path set from outside can name a server even in a window without integration services, so
    // the check is needed here too.
    if (!m_integrations)
        return nullptr;
    IntegrationsModel* model = &m_integrations->model();
    auto* page = new MCPServerPage(integrationID, *model, m_integrations->store(), nullptr);
    // The factory captures the model and not this page; the key sheet gets its parent from whoever
    // calls the factory.
    page->setKeySheetFactory([model](QWidget* parent, const QString& id) -> QWidget* {
        return new IntegrationKeySheet(id, model, parent);
    });
    return page;
}

QWidget* IntegrationsTabPage::makeGitHubPage()
{
    auto* page = new GitHubIntegrationPage(*m_gitHub, GitHubIntegrationPage::Actions::application(), m_avatars);
    // Choosing an owner leaves the stack as it is and opens the add-project sheet over the window.
    connect(page, &GitHubIntegrationPage::ownerChosen, this, &IntegrationsTabPage::openOwnerRepositories);
    return page;
}

void IntegrationsTabPage::presentAddServerSheet()
{
    if (!m_integrations)
        return;
    auto* sheet = new AddMCPServerSheet(m_integrations->model(), m_projects, ProjectIconStore::shared(), nullptr, window());
    // The sheet is opened without waiting for it, so nobody here is left to delete it; closing it
    // does.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    // The sheet grows out of the tab's add button.
    if (m_tab)
        WindowZoomOverlay::zoomFrom(sheet, m_tab->addButton());
}

void IntegrationsTabPage::presentDeviceSheet(duzudevi::DeviceIntegrationKind kind)
{
    if (!m_integrations)
        return;
    IntegrationsModel* model = &m_integrations->model();
    // The projects step is made later, when the sheet asks for it. A QPointer copied into the
    // factory turns null if the manager is destroyed before then, where a plain pointer would
    // dangle.
    QPointer<duzudevi::ProjectsManager> projects = m_projects;
    auto projectsStep = [model, projects](const QString& integrationID, std::function<void()> done) -> QWidget* {
        return new IntegrationProjectsStep(integrationID, std::move(done), projects, *model, ProjectIconStore::shared());
    };
    auto* sheet = new DeviceIntegrationSheet(kind, *model, std::move(projectsStep), window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

// Our own device-access settings for a refused kind: the consent question
// again, whose answer the model reads at once.
void IntegrationsTabPage::askDeviceAccessAgain(duzudevi::DeviceIntegrationKind kind)
{
    auto* dialog = new DeviceConsentDialog(kind, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // The dialog stays open while other code runs, so the model is watched through a QPointer and
    // may be gone by the time of the answer.
    QPointer<IntegrationsModel> model(&m_integrations->model());
    // With this page as the connection's context, the handler is not run once the page is
    // destroyed.
    connect(dialog, &QDialog::finished, this, [model, kind](int result) {
        // Anything but acceptance is stored as a refusal, including closing the dialog with
        // Escape. The answer is written first, since the refresh that follows is to read it.
        DeviceConsentAnswers().setAllowed(kind, result == QDialog::Accepted);
        if (model)
            model->refreshDeviceAccess();
    });
    dialog->open();
}

// An owner's repositories open where projects are added, so that one of
// them can be cloned from there.
void IntegrationsTabPage::openOwnerRepositories(const QString& login)
{
    auto* sheet = new AddProjectSheet(AddProjectRoute::gitHubOwnerPage(login), m_projects, ProjectFilePicker::dialogs(),
                                      window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

// Values on the stack that are not integrations routes are skipped, so the result can be shorter
// than the stack's own path.
std::vector<IntegrationsRoute> IntegrationsTabPage::integrationsPath() const
{
    std::vector<IntegrationsRoute> path;
    for (const QVariant& value : m_stack->path())
        if (std::optional<IntegrationsRoute> route = ThreadsRouteValues::integrationsRoute(value))
            path.push_back(*route);
    return path;
}

// Replaces the whole path; an empty one leaves just the root. The routes are wrapped the same way
// as for a push, so makePage() handles both.
void IntegrationsTabPage::setIntegrationsPath(const std::vector<IntegrationsRoute>& path)
{
    QVariantList values;
    for (const IntegrationsRoute& route : path)
        values.append(ThreadsRouteValues::value(route));
    m_stack->setPath(values);
}

void IntegrationsTabPage::setHideSidebarAction(std::function<void()> toggle)
{
    // The button goes on the root's bar, so it belongs to the list and not to the pages pushed
    // over it.
    HideSidebarButton::place(m_stack->root(), std::move(toggle));
}

VoskToolbarIconButton* IntegrationsTabPage::hideSidebarButton() const
{
    // Null until an action has been set, and again after it is taken away.
    return HideSidebarButton::find(m_stack->root());
}

} // namespace vosk
