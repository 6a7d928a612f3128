#pragma once

#include <QString>

#include <optional>

namespace duzudevi {
class ProjectModel;
}

// The branch that another project folder this project uses is on, as its
// rows and cards show it.
namespace vosk::UsedFolderBranch {

// Read from the working copy's HEAD at each call; nothing for a project
// without a folder or whose folder is no working copy.
std::optional<QString> read(const duzudevi::ProjectModel* project);

// The project's name, and ", on " and the branch when there is one.
QString accessibilityText(const QString& name, const std::optional<QString>& branch);

} // namespace vosk::UsedFolderBranch
