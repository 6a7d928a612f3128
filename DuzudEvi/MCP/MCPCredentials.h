#pragma once

#include "MCP/MCPAuthChallenge.h"
#include "MCP/MCPHeaderFields.h"

#include <QCoroTask>

#include <optional>

namespace duzudevi {

// Signs every request of an MCP session. Implementations are used from the
// thread of the connection that holds them.
class MCPCredentials {
public:
    virtual ~MCPCredentials() = default;

    // The header fields to set on every request, possibly none. May fail;
    // what a failure does is the caller's.
    virtual QCoro::Task<MCPHeaderFields> headers() = 0;
    // Asked after the server refused the credentials, with the refusal's
    // Bearer challenge; true when new credentials were obtained and the
    // request is worth repeating. By default the challenge is ignored and
    // nothing is renewed.
    virtual QCoro::Task<bool> refresh(std::optional<MCPAuthChallenge> challenge);
};

} // namespace duzudevi
