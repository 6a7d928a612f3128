#pragma once

#include "Core/Projects/IntakeError.h"

#include <QString>

#include <optional>

namespace vosk::ProjectIntake {

// What keeps a name from becoming a folder's name: a control character (a
// NUL byte would cut the name short, a line break or a line separator would
// split it in every listing, a direction mark would show it in another
// order than it is), or more than the 255 bytes of UTF-8 a file system
// allows one name. None when it can. Every project and repository folder the app makes
// or clones into is named through it.
std::optional<IntakeError::Kind> folderNameFault(const QString& name);

// The same fault as the sentence the agent or the person reads.
std::optional<QString> folderNameRefusal(const QString& name);

} // namespace vosk::ProjectIntake
