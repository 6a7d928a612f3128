/*
 * Answers every request for headers with an empty set.
 */
#include "MCP/NoMCPCredentials.h"

namespace duzudevi {

QCoro::Task<MCPHeaderFields> NoMCPCredentials::headers()
{
    co_return MCPHeaderFields{};
}

} // namespace duzudevi
