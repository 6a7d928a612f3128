#pragma once

#include <QString>

#include <optional>

// Why a folder the person picked cannot be opened at all, in a sentence for
// the "Could Not Open Folder" alert, before the project intake judges it.
// The folder's name is outside text: the alert shows the sentence as plain
// text.
namespace vosk::OpenFolderProblem {

// None when the folder can be added.
std::optional<QString> of(const QString& folder, bool projectsAnywhere);

} // namespace vosk::OpenFolderProblem
