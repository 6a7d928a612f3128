/*
 * Builds the single child widget that pictures an access request's target, chosen once in the
 * constructor. makePicture tries the integration's icon, then the icon of a project the projects
 * manager knows, and otherwise falls back to a symbol tile.
 */
#include "Screens/AccessRequests/AccessRequestIcon.h"

#include "Core/ChatLookup/ChatLookup.h"
#include "Views/Controls/AccessibilityHidden.h"
#include "Views/Controls/ProjectIcon/ProjectIcon.h"
#include "Views/Controls/SymbolTile.h"
#include "Screens/Integrations/IntegrationIcon.h"
#include "Projects/ProjectsManager.h"

namespace vosk {
namespace {

using Target = AccessRequestTarget;

// Has one overload per kind of target and no catch-all, so std::visit stops compiling when a new
// kind is added without a choice here.
struct TileSymbol {
    std::optional<QString> operator()(const Target::Project&) const { return QStringLiteral("folder"); }
    // No logo of the hosting service ships with the app: every repository
    // shows the link.
    std::optional<QString> operator()(const Target::Repository&) const { return QStringLiteral("link"); }
    std::optional<QString> operator()(const Target::IntegrationTool&) const { return std::nullopt; }
    std::optional<QString> operator()(const Target::FolderWrite&) const { return QStringLiteral("folder"); }
    std::optional<QString> operator()(const Target::Command&) const { return QStringLiteral("terminal"); }
    std::optional<QString> operator()(const Target::Network&) const { return QStringLiteral("network"); }
    std::optional<QString> operator()(const Target::RunCommand&) const { return QStringLiteral("terminal"); }
    std::optional<QString> operator()(const Target::ProjectPlace&) const { return QStringLiteral("folder.badge.plus"); }
    std::optional<QString> operator()(const Target::ProjectsFolder&) const
    {
        return QStringLiteral("folder.badge.questionmark");
    }
    std::optional<QString> operator()(const Target::AddFolder&) const { return QStringLiteral("folder.badge.plus"); }
};

// Also null when there is no projects manager, so the caller has one case to handle.
std::shared_ptr<duzudevi::ProjectModel> listedProject(const QString& id)
{
    duzudevi::ProjectsManager* projects = ChatLookup::projectsManager();
    return projects ? projects->project(id) : nullptr;
}

} // namespace

// makePicture runs while the members are being initialised and assigns m_project, so m_project has
// to stay declared before m_picture.
AccessRequestIcon::AccessRequestIcon(const AccessRequestTarget& target, ProjectIconStore& icons, QWidget* parent)
    : QWidget(parent)
    , m_picture(makePicture(target, icons))
{
    setFixedSize(side, side);
    hideFromAccessibility(this);
}

std::optional<QString> AccessRequestIcon::tileSymbol(const AccessRequestTarget& target)
{
    return std::visit(TileSymbol{}, target.value);
}

QWidget* AccessRequestIcon::makePicture(const AccessRequestTarget& target, ProjectIconStore& icons)
{
    // Must come before the tile: tileSymbol has no value for an integration tool, and the last
    // line dereferences it unchecked.
    if (const auto* integration = std::get_if<Target::IntegrationTool>(&target.value))
        return new IntegrationIcon(integration->integrationID, side, nullptr, this);
    if (const auto* project = std::get_if<Target::Project>(&target.value)) {
        m_project = listedProject(project->id);
        if (m_project)
            return new ProjectIcon(m_project.get(), side, projectCornerRadius, false, icons, this);
    }
    // A project that is not listed also ends here, with "folder".
    return new SymbolTile(*tileSymbol(target), side, this);
}

} // namespace vosk
