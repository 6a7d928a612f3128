#pragma once

#include "Json/Json.h"
#include "Storage/AgentScope.h"

#include <QString>
#include <optional>

namespace duzudevi {

// The agent library's tool engine. For now it holds the rules every tool
// shares for its arguments: where a path argument leads within a chat's
// reach, the refusal that says what the chat can reach instead, and how a
// whole-number argument is read.
class VidivToolManager {
public:
    // The standardized absolute path the model's path text names, or none
    // when it lies outside the chat's reach. Only the reach test looks
    // through symbolic links; the path handed back is not resolved.
    static std::optional<QString> resolvePath(const QString& path, const AgentScope& scope);
    // Why resolvePath gave nothing, and what the chat can reach instead; the
    // path is quoted exactly as the model sent it.
    static QString reachRefusal(const QString& path, const AgentScope& scope);
    // A whole number from an argument: an integer, a number cut toward zero,
    // or a string of decimal digits with one optional sign and surrounding
    // blanks or tabs. None for anything else, and for values past 64 bits.
    static std::optional<qint64> integerArgument(const std::optional<Json>& value);
};

} // namespace duzudevi
