/*
 * Keeps one page in its layout: the project's directory view or a note that the folder is missing.
 * Project signals and each showing of the widget lead to update, which takes a snapshot through
 * shownNow and swaps the page only if the snapshot differs from the last one.
 */
#include "Screens/ProjectFiles/ProjectFilesBrowserView.h"

#include "Core/ProjectFiles/ProjectFolderCards.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Screens/ProjectFiles/ProjectFileDirectoryView.h"
#include "Screens/ProjectFiles/ProjectFilesBrowserContent.h"
#include "Views/Controls/ContentUnavailableView.h"

#include <QFileInfo>
#include <QVBoxLayout>

namespace vosk {

namespace {

duzudevi::ProjectsManager::ProjectList usedProjectsOf(duzudevi::ProjectsManager* manager,
                                                      const duzudevi::ProjectModel& project)
{
    return manager ? manager->usedProjects(project) : duzudevi::ProjectsManager::ProjectList();
}

} // namespace

ProjectFilesBrowserView::ProjectFilesBrowserView(duzudevi::ProjectModel* project,
                                                 duzudevi::ProjectsManager* projectsManager, QWidget* parent)
    : QWidget(parent), m_project(project), m_projectsManager(projectsManager)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (project) {
        connect(project, &duzudevi::ProjectModel::layoutChanged, this, &ProjectFilesBrowserView::update);
        connect(project, &duzudevi::ProjectModel::usedProjectIDsChanged, this, &ProjectFilesBrowserView::update);
    }
    update();
}

void ProjectFilesBrowserView::update()
{
    const std::optional<Shown> shown = shownNow();
    // The outer optional is empty until the first look, the inner one while there is no folder. A
    // first look that finds no folder therefore still builds the note instead of passing for
    // unchanged.
    if (m_shown && *m_shown == shown)
        return;
    m_shown = shown;
    if (!shown) {
        m_unavailable = new ContentUnavailableView(QStringLiteral("Files Unavailable"), QStringLiteral("folder"),
                                                   QStringLiteral("The project directory could not be found."));
        replaceContent(m_unavailable);
        return;
    }
    m_content = ProjectFilesBrowserContent::make(m_project->id(), shown->rootURL, shown->showsAsCards,
                                                 usedProjectsOf(m_projectsManager, *m_project));
    replaceContent(m_content);
}

void ProjectFilesBrowserView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    update();
}

std::optional<ProjectFilesBrowserView::Shown> ProjectFilesBrowserView::shownNow() const
{
    // The project is held weakly; once it is gone the files count as unavailable.
    if (!m_project)
        return std::nullopt;
    const std::optional<QString> url = m_project->url();
    if (!url || url->isEmpty() || !QFileInfo::exists(*url))
        return std::nullopt;
    Shown shown{*url, ProjectFolderCards::showsAsCards(m_project->layout()), {}};
    // The IDs are compared as a list, so a new order of the used projects also makes a new page.
    for (const auto& used : usedProjectsOf(m_projectsManager, *m_project))
        shown.usedProjectIDs.append(used->id());
    return shown;
}

void ProjectFilesBrowserView::replaceContent(QWidget* page)
{
    QLayout* layout = this->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        // Deleting a layout item leaves its widget alive, so the old page is deleted explicitly.
        // That also clears the guarded pointer to it, unless the pointer already holds the new
        // page.
        delete item->widget();
        delete item;
    }
    layout->addWidget(page);
}

} // namespace vosk
