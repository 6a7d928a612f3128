#pragma once

#include "Json/JsonReader.h"

#include <optional>

namespace simulatorbridgeprotocol {

// The answer to a write: {"written": {"pid": n}} or {"empty": {}}.
struct BridgeAXWriteResponse {
    // The process that owned the written element; none when no element was found.
    std::optional<qint32> writtenPid;

    static BridgeAXWriteResponse written(qint32 pid) { return {pid}; }
    static BridgeAXWriteResponse empty() { return {}; }

    static BridgeAXWriteResponse fromJson(const duzudevi::JsonObjectReader& object);
    duzudevi::Json toJson() const;

    bool operator==(const BridgeAXWriteResponse&) const = default;
};

} // namespace simulatorbridgeprotocol
