#include "MCP/StaticMCPCredentials.h"

namespace duzudevi {

StaticMCPCredentials::StaticMCPCredentials(MCPHeaderFields values)
    : m_values(std::move(values))
{
}

QCoro::Task<MCPHeaderFields> StaticMCPCredentials::headers()
{
    // A copy: the values are asked for again with every request.
    co_return MCPHeaderFields(m_values);
}

} // namespace duzudevi
