#pragma once

#include <QString>

#include <optional>

// Why a folder the person picked cannot become a project, in a sentence for
// the "Could Not Open Folder" alert. The folder's name is outside text: the
// alert shows the sentence as plain text.
namespace vosk::OpenFolderProblem {

// None when the folder can be added.
std::optional<QString> of(const QString& folder, bool projectsAnywhere);
// The sentence when adding a folder that passed the checks still failed.
QString notAdded(const QString& folder);

} // namespace vosk::OpenFolderProblem
