#pragma once

#include "Core/Build/ProjectSnapshot.h"

#include <QString>

#include <optional>

// The build machine receives a project's .env, .env.* and .xcconfig files
// even where git ignores them, as the build needs its keys; the first
// result of a chat that sent such files says so, for the person to know.
namespace vosk::UploadedSettingsNotice {

// The sentence the first time the chat's snapshot holds such files, else
// none. A chat without an id is told every time. Any thread.
std::optional<QString> firstFor(const QString& chatThreadID, const ProjectSnapshot& snapshot);

} // namespace vosk::UploadedSettingsNotice
