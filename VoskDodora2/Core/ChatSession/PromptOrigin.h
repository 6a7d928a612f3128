#pragma once

#include <QString>

namespace vosk {

// Where a prompt comes from, reported as the "source" of its analytics events.
enum class PromptOrigin { composer, presetBottle, presetBottleEdited, projectChat, handoff, askAgentToFix, runRequest };

// The "source" value of the origin, such as "preset_bottle".
QString sourceValue(PromptOrigin origin);

} // namespace vosk
