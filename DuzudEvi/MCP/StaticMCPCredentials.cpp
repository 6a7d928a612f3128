#include "MCP/StaticMCPCredentials.h"

namespace duzudevi {

StaticMCPCredentials::StaticMCPCredentials(MCPHeaderFields values)
    : m_values(std::move(values))
{
}

QCoro::Task<MCPHeaderFields> StaticMCPCredentials::headers()
{
    co_return m_values;
}

} // namespace duzudevi
