#pragma once

#include "SimulatorBridgeProtocol/Guest/BridgeAnswer.h"

#include <vector>

namespace simulatorbridgeprotocol {

// A guest's result: "exitCode" and "answers" always, "error" when present.
struct BridgeResult {
    qint32 exitCode = 0;
    std::optional<BridgeText> error;
    std::vector<BridgeAnswer> answers;

    // The payload of the first accessibility answer.
    std::optional<BridgeAXAnswer> accessibility() const;
    // The bytes of the first dynamic-store snapshot; network configurations are not considered.
    std::optional<QByteArray> propertyList() const;
    // Every answer's JSON line followed by a line feed; the first failure ends it.
    QString jsonLines() const;
    // The error and the JSON lines, each left out when absent or empty, joined by a line feed.
    QString reportedOutput() const;

    static BridgeResult fromJson(const duzudevi::JsonObjectReader& object);
    duzudevi::Json toJson() const;

    bool operator==(const BridgeResult&) const = default;
};

} // namespace simulatorbridgeprotocol
