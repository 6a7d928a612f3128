#include "Screens/Workspace/ProjectDetailsButton.h"

#include "Core/Projects/ProjectIconStore.h"
#include "Projects/ProjectModel.h"
#include "Screens/ProjectSettings/ProjectSettingsSheet.h"
#include "Screens/Workspace/WorkspaceZoomSources.h"
#include "Views/Animation/WindowZoomOverlay.h"
#include "Views/Animation/ZoomSource.h"
#include "Views/Controls/ProjectIcon/ProjectIcon.h"

#include <QHBoxLayout>

namespace vosk {

ProjectDetailsButton::ProjectDetailsButton(std::shared_ptr<duzudevi::ProjectModel> project,
                                           duzudevi::ProjectsManager& projects, QWidget* parent)
    : QAbstractButton(parent)
    , m_project(std::move(project))
    , m_projects(projects)
{
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(m_project->name() + QStringLiteral(" Project Details"));
    auto* icon = new ProjectIcon(m_project.get(), iconSize, iconCornerRadius, false, ProjectIconStore::shared(), this);
    // Clicks on the tile are the button's.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(icon, 0, Qt::AlignCenter);
    connect(this, &QAbstractButton::clicked, this, &ProjectDetailsButton::openSheet);
    // The workspace's project settings zoom out of it too.
    ZoomSource::mark(this, WorkspaceZoomSources::settingsButton);
}

void ProjectDetailsButton::paintEvent(QPaintEvent*)
{
    // The tile draws itself.
}

void ProjectDetailsButton::openSheet()
{
    if (m_sheet)
        return;
    m_sheet = new ProjectSettingsSheet(m_project, {}, {}, window(), nullptr, ArtifactsView::Services::app(), &m_projects,
                                       ProjectSettingsPage::Services::inWindowOf(this));
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    // Gone for the button once closed, though deleted only later.
    connect(m_sheet, &QDialog::finished, this, [this] { m_sheet = nullptr; });
    m_sheet->open();
    WindowZoomOverlay::zoomFrom(m_sheet, this);
}

} // namespace vosk
