/*
 * Compares each value the project model announces with the last one kept and calls the owner back
 * only when the two differ.
 */
#include "Core/Workspace/ProjectFoldersObserver.h"

#include "Projects/ProjectModel.h"

namespace vosk {

// The project must not be null: its current values are read here as the baseline. They are read
// through m_project, which is declared first and so already set, because the parameter has been
// moved from.
ProjectFoldersObserver::ProjectFoldersObserver(std::shared_ptr<duzudevi::ProjectModel> project,
                                               std::function<void()> onChange, QObject* parent)
    : QObject(parent)
    , m_project(std::move(project))
    , m_onChange(std::move(onChange))
    , m_usedProjectIDs(m_project->usedProjectIDs())
    , m_layout(m_project->layout())
{
    connect(m_project.get(), &duzudevi::ProjectModel::usedProjectIDsChanged, this,
            &ProjectFoldersObserver::usedProjectsChanged);
    connect(m_project.get(), &duzudevi::ProjectModel::layoutChanged, this, &ProjectFoldersObserver::layoutChanged);
}

void ProjectFoldersObserver::usedProjectsChanged(const QStringList& ids)
{
    if (ids == m_usedProjectIDs)
        return;
    // Kept before the call, so a callback that causes the same value to be announced again does
    // not call itself in a loop.
    m_usedProjectIDs = ids;
    m_onChange();
}

void ProjectFoldersObserver::layoutChanged(const duzudevi::ProjectLayout& layout)
{
    if (layout == m_layout)
        return;
    m_layout = layout;
    m_onChange();
}

} // namespace vosk
