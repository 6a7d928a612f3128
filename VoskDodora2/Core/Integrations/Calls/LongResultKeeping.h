#pragma once

#include "Core/ToolCalls/ToolCallContext.h"
#include "Core/ToolResults/PackToolOutcome.h"

#include <QString>

#include <optional>

namespace vosk::IntegrationTools {

// A result longer than the keep limit, in a call that belongs to a chat, is
// kept in the chat's state folder and replaced by the message that points to
// it (same success and attachments, nothing else). A result that cannot be
// kept is logged and goes to the agent whole.
PackToolOutcome keptAsideWhenLong(PackToolOutcome outcome, const std::optional<ToolCallContext>& context,
                                  const QString& label);

// The integration's name, "'s " and the tool's shown title.
QString callLabel(const QString& integrationName, const QString& toolTitle);

} // namespace vosk::IntegrationTools
