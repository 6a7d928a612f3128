#pragma once

#include "Integrations/MCPConnectionInfo.h"
#include "Integrations/MCPImplementation.h"
#include "Values/JSONValue.h"

#include <QString>

#include <optional>

namespace duzudevi {

// What the client knows about a server once a session is open.
struct MCPServerDescription {
    std::optional<MCPImplementation> server;
    std::optional<QString> instructions;
    // The server's capabilities object as received.
    std::optional<JSONValue> capabilities;
    MCPConnectionInfo connection;

    bool operator==(const MCPServerDescription&) const = default;
};

} // namespace duzudevi
