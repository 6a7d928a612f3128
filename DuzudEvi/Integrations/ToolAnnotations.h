#pragma once

#include "Json/Json.h"
#include "Values/JSONValue.h"

#include <QString>

#include <optional>

namespace duzudevi {

class JsonObjectReader;

// A server's hints about a tool. Only readOnlyHint decides anything; an
// absent hint says nothing.
struct ToolAnnotations {
    std::optional<QString> title;
    std::optional<bool> readOnlyHint;
    std::optional<bool> destructiveHint;
    std::optional<bool> idempotentHint;
    std::optional<bool> openWorldHint;

    bool operator==(const ToolAnnotations&) const = default;

    // From a tool definition's "annotations": nothing unless an object (an
    // empty one gives annotations with every member absent); members of
    // another JSON type count as absent.
    static std::optional<ToolAnnotations> fromServer(const std::optional<JSONValue>& value);

    static ToolAnnotations fromJson(const JsonObjectReader& object);
    Json toJson() const;
};

} // namespace duzudevi
