/*
 * Maps each prompt origin to the fixed text that analytics events carry.
 */
#include "Core/ChatSession/PromptOrigin.h"

namespace vosk {

QString sourceValue(PromptOrigin origin)
{
    switch (origin) {
    case PromptOrigin::composer:
        return QStringLiteral("composer");
    case PromptOrigin::presetBottle:
        return QStringLiteral("preset_bottle");
    case PromptOrigin::presetBottleEdited:
        return QStringLiteral("preset_bottle_edited");
    case PromptOrigin::projectChat:
        return QStringLiteral("project_chat");
    case PromptOrigin::handoff:
        return QStringLiteral("handoff");
    case PromptOrigin::askAgentToFix:
        return QStringLiteral("ask_agent_to_fix");
    case PromptOrigin::runRequest:
        return QStringLiteral("run_request");
    }
    // Reached only by a value outside the named origins, such as one cast from an integer; it then
    // counts as "composer". The switch has no default, so compilers can warn when a new origin
    // lacks a case.
    return QStringLiteral("composer");
}

} // namespace vosk
