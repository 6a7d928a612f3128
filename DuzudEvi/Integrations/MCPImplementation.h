#pragma once

#include "Integrations/MCPIcon.h"
#include "Json/Json.h"
#include "Values/JSONValue.h"

#include <QString>

#include <optional>
#include <vector>

namespace duzudevi {

class JsonObjectReader;

// Who a server says it is.
struct MCPImplementation {
    QString name;
    std::optional<QString> title;
    std::optional<QString> version;
    std::optional<QString> description;
    std::optional<QString> websiteURL;
    std::optional<std::vector<MCPIcon>> icons;

    bool operator==(const MCPImplementation&) const = default;

    // The title when present and not blank, else the name.
    QString displayName() const;

    // From a server's answer: nothing unless an object with a string "name";
    // the web site is read from "websiteUrl".
    static std::optional<MCPImplementation> fromServer(const std::optional<JSONValue>& value);

    static MCPImplementation fromJson(const JsonObjectReader& object);
    Json toJson() const;
};

} // namespace duzudevi
