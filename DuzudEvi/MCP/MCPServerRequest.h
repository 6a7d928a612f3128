#pragma once

#include "Values/JSONValue.h"

#include <QString>

#include <optional>

namespace duzudevi {

// A request the server sent inside an answer stream.
struct MCPServerRequest {
    // Any JSON value but null; sent back unchanged.
    JSONValue id;
    QString method;
    std::optional<JSONValue> params;

    bool operator==(const MCPServerRequest&) const = default;
};

} // namespace duzudevi
