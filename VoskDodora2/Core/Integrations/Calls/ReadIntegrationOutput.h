#pragma once

#include "Core/ToolResults/PackToolOutcome.h"
#include "Json/Json.h"

#include <QString>

#include <optional>

namespace vosk::IntegrationTools {

// The handler of read_integration_output: "id", then "pattern" (with
// "offset") or "offset" and "limit". Without a chat, and for an id that is
// not one of this chat's kept outputs, it answers that the chat has no such
// output.
PackToolOutcome readOutput(const duzudevi::Json& input, const std::optional<QString>& chatID,
                           const std::optional<QString>& chatsFolder = std::nullopt);

} // namespace vosk::IntegrationTools
