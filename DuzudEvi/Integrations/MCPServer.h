#pragma once

#include "Integrations/MCPAuth.h"
#include "Json/Json.h"

#include <QUrl>

namespace duzudevi {

class JsonObjectReader;

// A remote MCP server: its https address and how it is signed in to.
struct MCPServer {
    QUrl url;
    MCPAuth auth;

    bool operator==(const MCPServer&) const = default;

    static MCPServer fromJson(const JsonObjectReader& object);
    Json toJson() const;
};

} // namespace duzudevi
