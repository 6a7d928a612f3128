#include "Screens/ProjectFiles/UsedFolderBranch.h"

#include "Core/ProjectFiles/RepositoryBranch.h"
#include "Projects/ProjectModel.h"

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
    return name + QStringLiteral(", on ") + *branch;
}

} // namespace vosk::UsedFolderBranch
