#pragma once

#include "Foundation/Date.h"
#include "Integrations/IntegrationKind.h"
#include "Json/Json.h"

#include <QString>

#include <map>
#include <optional>

namespace duzudevi {

class JsonObjectReader;

// One outside service the person connected for the agent. A plain value,
// compared member by member; collections of integrations are keyed by id.
struct Integration {
    // A new UUID for a server or web API; a device kind's raw value.
    QString id;
    // Begins the agent-facing names of the integration's tools; unique.
    QString slug;
    QString name;
    IntegrationKind kind;
    // Never assigned here; a value read from the file is carried unchanged.
    std::optional<QString> catalogID;
    Date addedAt;
    bool asksBeforeChanges = true;
    // Agent-facing tool name (or "name METHOD") to the title shown for it.
    // Absent differs from empty; the app never stores an empty map.
    std::optional<std::map<QString, QString>> alwaysAllowed;
    bool isOn = true;

    bool operator==(const Integration&) const = default;

    // Dates are ISO 8601 date-times; members not named here are ignored.
    static Integration fromJson(const JsonObjectReader& object);
    Json toJson() const;
};

} // namespace duzudevi
