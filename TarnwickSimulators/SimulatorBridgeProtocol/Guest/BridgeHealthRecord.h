/*
 * Holds three facts that may each be unknown and maps them to and from a JSON object, with an
 * absent member standing for an unset optional.
 */
#pragma once

#include "SimulatorBridgeProtocol/Json/BridgeText.h"

#include "Json/JsonObjectWriter.h"

#include <optional>

namespace simulatorbridgeprotocol {

// The authorisation state of one health data type for an application.
struct BridgeHealthRecord {
    std::optional<BridgeText> identifier;
    std::optional<bool> sharingAuthorizationAllowed;
    std::optional<bool> readingAuthorizationAllowed;

    static BridgeHealthRecord fromJson(const duzudevi::JsonObjectReader& object)
    {
        // The values fill the fields by position. Both authorisation flags have the same type, so
        // reordering the fields without this list would swap them silently.
        return {object.getOptional<BridgeText>("identifier"), object.getOptional<bool>("sharingAuthorizationAllowed"),
                object.getOptional<bool>("readingAuthorizationAllowed")};
    }
    duzudevi::Json toJson() const
    {
        return duzudevi::JsonObjectWriter()
            .putIfPresent("identifier", identifier)
            .putIfPresent("sharingAuthorizationAllowed", sharingAuthorizationAllowed)
            .putIfPresent("readingAuthorizationAllowed", readingAuthorizationAllowed)
            .take();
    }

    bool operator==(const BridgeHealthRecord&) const = default;
};

} // namespace simulatorbridgeprotocol
