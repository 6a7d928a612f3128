#pragma once

#include "Integrations/MCPAuth.h"
#include "Json/Json.h"

#include <QUrl>

#include <optional>

namespace duzudevi {

class JsonObjectReader;

// A web API: the https base its requests go under, how they are signed, and
// where its OpenAPI document is read (none for an API added without one).
struct HTTPAPI {
    QUrl baseURL;
    MCPAuth auth;
    std::optional<QUrl> documentURL;

    bool operator==(const HTTPAPI&) const = default;

    static HTTPAPI fromJson(const JsonObjectReader& object);
    Json toJson() const;
};

} // namespace duzudevi
