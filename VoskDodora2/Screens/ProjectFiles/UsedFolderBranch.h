#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace duzudevi {
class ProjectModel;
}

namespace vosk {
class BranchLabel;
}

// The branch that another project folder this project uses is on, as its
// rows and cards show it.
namespace vosk::UsedFolderBranch {

// Read from the working copy's HEAD at each call; nothing for a project
// without a folder or whose folder is no working copy.
std::optional<QString> read(const duzudevi::ProjectModel* project);

// The project's name, and ", on " and the branch when there is one.
QString accessibilityText(const QString& name, const std::optional<QString>& branch);

// Reads the branch again and shows it in the label, with the element's
// accessible name to match.
void show(const duzudevi::ProjectModel* project, BranchLabel& branchLabel, QWidget& element);

} // namespace vosk::UsedFolderBranch
