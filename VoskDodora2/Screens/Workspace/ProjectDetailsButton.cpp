/*
 * Draws a project's icon in a fixed square button and runs the given callback on a click. The
 * button itself paints nothing: the icon child does the drawing and lets the mouse through.
 */
#include "Screens/Workspace/ProjectDetailsButton.h"

#include "Core/ProjectIcons/ProjectIconStore.h"
#include "Projects/ProjectModel.h"
#include "Screens/Workspace/WorkspaceZoomSources.h"
#include "Views/Animation/ZoomSource.h"
#include "Views/Controls/ProjectIcon/ProjectIcon.h"

#include <QHBoxLayout>

namespace vosk {

ProjectDetailsButton::ProjectDetailsButton(std::shared_ptr<duzudevi::ProjectModel> project, std::function<void()> onTap,
                                           QWidget* parent)
    : QAbstractButton(parent)
    , m_project(std::move(project))
{
    // The square is larger than the icon to give more room for a tap: 44 less 36 leaves 4 on each
    // side of the centred icon.
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(m_project->name() + QStringLiteral(" Project Details"));
    auto* icon = new ProjectIcon(m_project.get(), iconSize, iconCornerRadius, false, ProjectIconStore::shared(), this);
    // Clicks on the tile are the button's.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(icon, 0, Qt::AlignCenter);
    // An empty std::function would throw when called, so without a callback the click is left
    // unconnected.
    if (onTap)
        connect(this, &QAbstractButton::clicked, this, std::move(onTap));
    ZoomSource::mark(this, WorkspaceZoomSources::settingsButton);
}

// QAbstractButton leaves this pure virtual, so it has to be here even though it is empty.
void ProjectDetailsButton::paintEvent(QPaintEvent*)
{
    // The tile draws itself.
}

} // namespace vosk
