#pragma once

#include "ChatGPTAuth/ModelChoice.h"

#include <QString>

#include <optional>

// The model each chat was set to, apart from the global choice. Any thread.
namespace vosk::ChatModelPicks {

// The chat's own pick, else the global choice of the provider settings.
duzudevi::ModelChoice snapshotPick(const QString& chatID);
// None forgets the chat's pick, so that it follows the global choice again.
void setPick(const QString& chatID, std::optional<duzudevi::ModelChoice> pick);

} // namespace vosk::ChatModelPicks
