/*
 * Passes every call for headers on to the stored header credentials and returns their fields
 * unchanged.
 */
#include "MCP/KeychainMCPCredentials.h"

namespace duzudevi {

KeychainMCPCredentials::KeychainMCPCredentials(KeychainHeaderCredentials stored)
    : m_stored(std::move(stored))
{
}

QCoro::Task<MCPHeaderFields> KeychainMCPCredentials::headers()
{
    co_return co_await m_stored.headers();
}

} // namespace duzudevi
