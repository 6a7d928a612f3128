#pragma once

#include "MCP/MCPCredentials.h"

namespace duzudevi {

// Header values the person typed but that are not stored yet, to try a
// server with before adding it.
class StaticMCPCredentials final : public MCPCredentials {
public:
    explicit StaticMCPCredentials(MCPHeaderFields values);

    const MCPHeaderFields& values() const { return m_values; }
    QCoro::Task<MCPHeaderFields> headers() override;

private:
    MCPHeaderFields m_values;
};

} // namespace duzudevi
