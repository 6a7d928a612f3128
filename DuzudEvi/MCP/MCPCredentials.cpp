/*
 * Gives credentials without a renewal of their own a refresh that answers false.
 */
#include "MCP/MCPCredentials.h"

namespace duzudevi {

QCoro::Task<bool> MCPCredentials::refresh(std::optional<MCPAuthChallenge>)
{
    co_return false;
}

} // namespace duzudevi
