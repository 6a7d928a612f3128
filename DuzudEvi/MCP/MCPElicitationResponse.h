#pragma once

#include "Values/JSONValue.h"

#include <QString>

#include <optional>

namespace duzudevi {

// The person's answer to a server's question.
struct MCPElicitationResponse {
    enum class Action { accept, decline, cancel };

    Action action = Action::cancel;
    // The filled form, for an accepted form question.
    std::optional<JSONValue> content;

    bool operator==(const MCPElicitationResponse&) const = default;

    // The answer object sent back: {"action": ...}, with "content" only for
    // an accepted answer that has content.
    JSONValue json() const;

    static QString rawValue(Action action);
    // None for any other text.
    static std::optional<Action> actionFromRawValue(const QString& rawValue);
};

} // namespace duzudevi
