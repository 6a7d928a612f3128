/*
 * Wraps a project's settings page in a modal dialog with a navigation stack, and turns destination
 * values into the pages pushed over it. Destinations travel inside QVariant: setPath and the
 * artifacts signal put them on the stack, the stack calls back into makePage for each widget, and
 * path() unwraps them again. Asking the agent and opening a chat both run through this class,
 * because each must also close the dialog.
 */
#include "Screens/ProjectSettings/ProjectSettingsSheet.h"

#include "Core/ChatLookup/ChatLookup.h"
#include "Core/DeepLinks/DeepLinkRouter.h"
#include "Screens/Artifacts/ArtifactsSheet.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Screens/FileDetail/ProjectFileDetailView.h"
#include "Screens/ProjectSettings/ProjectSettingsPage.h"
#include "Projects/ProjectModel.h"

#include <QVBoxLayout>

namespace vosk {

// The member order matters: m_settings is built from m_project, the parameter having been moved
// from by then, and through withPublishHandOff it reads m_onAskAgent, so both must be initialised
// first. A null router or projects manager falls back to the application's own.
ProjectSettingsSheet::ProjectSettingsSheet(std::shared_ptr<duzudevi::ProjectModel> project, AskAgent onAskAgent,
                                           std::vector<ProjectSettingsDestination> path, QWidget* window,
                                           DeepLinkRouter* router, ArtifactsView::Services services,
                                           duzudevi::ProjectsManager* projects, ProjectSettingsPage::Services pageServices)
    : QDialog(window)
    , m_project(std::move(project))
    , m_onAskAgent(std::move(onAskAgent))
    , m_router(router ? router : &DeepLinkRouter::shared())
    , m_services(std::move(services))
    , m_settings(new ProjectSettingsPage(m_project, projects ? projects : ChatLookup::projectsManager(),
                                         withPublishHandOff(std::move(pageServices))))
    , m_close(new VoskToolbarIconButton(tr("Close"), QStringLiteral("xmark"), false, false, false, false, {}))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Project Details"));
    m_close->setAction([this] { reject(); });
    // The root's bar item before the stack reads it.
    NavigationItem* item = NavigationItem::of(m_settings);
    item->setTitle(tr("Project Details"));
    item->setTrailing({m_close});
    m_stack = new NavigationStack(m_settings, this);

    // Set before setPath below, so that pages given at opening have something to build them. A
    // value of another type gets no page from here.
    m_stack->setDestination([this](const QVariant& value) -> QWidget* {
        if (!value.canConvert<ProjectSettingsDestination>())
            return nullptr;
        return makePage(value.value<ProjectSettingsDestination>());
    });
    connect(m_settings, &ProjectSettingsPage::artifactsRequested, this,
            [this] { m_stack->push(QVariant::fromValue(ProjectSettingsDestination::artifacts())); });
    setPath(path);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    // The size follows the top-level window even when a widget nested in it was passed. Without a
    // window the layout decides.
    if (window)
        resize(ArtifactsSheet::pageSize(window->window()->size()));
}

// A publish failure the agent can mend goes to it as the settings' own asks do.
ProjectSettingsPage::Services ProjectSettingsSheet::withPublishHandOff(ProjectSettingsPage::Services services)
{
    // An askAgent the caller supplied wins. Without m_onAskAgent the service stays empty, so the
    // page is not handed an action that would do nothing.
    if (m_onAskAgent && !services.askAgent)
        services.askAgent = [this](const QString& prompt) { askAgent(prompt); };
    return services;
}

std::vector<ProjectSettingsDestination> ProjectSettingsSheet::path() const
{
    std::vector<ProjectSettingsDestination> destinations;
    // Other value types are left out, so the result can be shorter than the stack's own path:
    // three values with one foreign give two destinations.
    for (const QVariant& value : m_stack->path()) {
        if (value.canConvert<ProjectSettingsDestination>())
            destinations.push_back(value.value<ProjectSettingsDestination>());
    }
    return destinations;
}

void ProjectSettingsSheet::setPath(const std::vector<ProjectSettingsDestination>& path)
{
    QVariantList values;
    for (const ProjectSettingsDestination& destination : path)
        values.append(QVariant::fromValue(destination));
    m_stack->setPath(values);
}

void ProjectSettingsSheet::askAgent(const QString& text)
{
    if (!m_onAskAgent)
        return;
    m_onAskAgent(text);
    reject();
}

QWidget* ProjectSettingsSheet::makePage(const ProjectSettingsDestination& destination)
{
    // Whatever carries no artifact item ends up as the artifacts list, so a new kind of
    // destination needs its own branch before that fallback.
    if (const ArtifactItem* item = destination.artifactItem())
        return new ProjectFileDetailView(item->rootURL, item->fileURL);
    auto* artifacts = new ArtifactsView(m_project ? std::optional(m_project->id()) : std::nullopt, std::nullopt,
                                        [this](const QString& chatID) { openChat(chatID); }, m_services);
    NavigationItem::of(artifacts)->setTitle(tr("Artifacts"));
    return artifacts;
}

void ProjectSettingsSheet::openChat(const QString& chatID)
{
    // The sheet blocks its window while open, so it is closed before the router is asked for the
    // chat.
    reject();
    m_router->openChat(chatID, std::nullopt);
}

} // namespace vosk
