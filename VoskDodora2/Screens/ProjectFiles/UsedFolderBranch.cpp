/*
 * Reads the branch of a used project's folder and puts it both on a label and in the row's spoken
 * name.
 */
#include "Screens/ProjectFiles/UsedFolderBranch.h"

#include "Core/ProjectFiles/RepositoryBranch.h"
#include "Projects/ProjectModel.h"
#include "Screens/ProjectFiles/BranchLabel.h"

#include <QWidget>

namespace vosk::UsedFolderBranch {

std::optional<QString> read(const duzudevi::ProjectModel* project)
{
    if (!project)
        return std::nullopt;
    const std::optional<QString> folder = project->url();
    if (!folder)
        return std::nullopt;
    return RepositoryBranch::read(*folder);
}

QString accessibilityText(const QString& name, const std::optional<QString>& branch)
{
    if (!branch)
        return name;
    // "app" on branch "main" reads "app, on main".
    return name + QStringLiteral(", on ") + *branch;
}

void show(const duzudevi::ProjectModel* project, BranchLabel& branchLabel, QWidget& element)
{
    // Read once, so label and spoken name agree; without a project the name is empty and there is
    // no branch.
    const std::optional<QString> branch = read(project);
    branchLabel.setBranch(branch);
    element.setAccessibleName(accessibilityText(project ? project->name() : QString(), branch));
}

} // namespace vosk::UsedFolderBranch
