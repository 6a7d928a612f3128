#pragma once

#include "MCP/MCPCredentials.h"

namespace duzudevi {

// Signs nothing: for servers without authentication and device integrations.
class NoMCPCredentials final : public MCPCredentials {
public:
    QCoro::Task<MCPHeaderFields> headers() override;
};

} // namespace duzudevi
