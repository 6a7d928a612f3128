#include "Home/ProjectListView.h"

#include "AppShell/DeepLinkRouter.h"

#include "Configuration/Vidiv.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace vosk {

namespace {

constexpr int projectIDRole = Qt::UserRole;

} // namespace

ProjectListView::ProjectListView(duzudevi::ProjectsManager& projects, QString sceneID, QWidget* parent)
    : QWidget(parent)
    , m_projects(projects)
    , m_sceneID(std::move(sceneID))
    , m_list(new QListWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Projects"), this));
    layout->addWidget(m_list);
    reloadProjects();
    connect(&m_projects, &duzudevi::ProjectsManager::projectsChanged, this, &ProjectListView::reloadProjects);
    connect(&DeepLinkRouter::shared(), &DeepLinkRouter::pendingProjectLinkChanged, this, &ProjectListView::actOnPendingLink);
    actOnPendingLink();
}

std::optional<QString> ProjectListView::selectedProjectID() const
{
    const QListWidgetItem* item = m_list->currentItem();
    if (!item)
        return std::nullopt;
    return item->data(projectIDRole).toString();
}

void ProjectListView::reloadProjects()
{
    const std::optional<QString> selected = selectedProjectID();
    m_list->clear();
    for (const auto& project : m_projects.projects()) {
        auto* item = new QListWidgetItem(project->name(), m_list);
        item->setData(projectIDRole, project->id());
        if (selected == project->id())
            m_list->setCurrentItem(item);
    }
}

void ProjectListView::actOnPendingLink()
{
    const std::optional<ProjectDeepLink> link = DeepLinkRouter::shared().pendingProjectLink();
    if (!link || (link->sceneID && *link->sceneID != m_sceneID))
        return;
    DeepLinkRouter::shared().setPendingProjectLink(std::nullopt);
    open(*link);
}

void ProjectListView::open(const ProjectDeepLink& link)
{
    const QString projectID = link.projectID.value_or(QString());
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->data(projectIDRole).toString() == projectID) {
            m_list->setCurrentRow(row);
            window()->raise();
            window()->activateWindow();
            duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::info, QStringLiteral("Opened project link"),
                                           {{QStringLiteral("action"), QStringLiteral("open_project_link")},
                                            {QStringLiteral("project_id"), projectID},
                                            {QStringLiteral("link_action"), rawValue(link.action)}});
            return;
        }
    }
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, QStringLiteral("Project link names no known project"),
                                   {{QStringLiteral("action"), QStringLiteral("open_project_link")},
                                    {QStringLiteral("project_id"), projectID}});
}

} // namespace vosk
