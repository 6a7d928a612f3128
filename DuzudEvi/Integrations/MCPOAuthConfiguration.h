#pragma once

#include "Json/Json.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace duzudevi {

class JsonObjectReader;

// What an OAuth sign-in of an integration asked for. An absent list and an
// empty list are different values.
struct MCPOAuthConfiguration {
    std::optional<QString> issuer;
    QStringList scopes;
    std::optional<QString> enteredClientID;
    std::optional<QStringList> enteredScopes;

    bool operator==(const MCPOAuthConfiguration&) const = default;

    static MCPOAuthConfiguration fromJson(const JsonObjectReader& object);
    Json toJson() const;
};

} // namespace duzudevi
