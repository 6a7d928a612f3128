#include "MCP/MCPSharedSession.h"

namespace duzudevi::MCPSharedSession {

std::unique_ptr<HttpClient> make()
{
    auto client = std::make_unique<HttpClient>();
    // A server must not recognise the person across integrations by a cookie.
    client->refuseCookies();
    return client;
}

} // namespace duzudevi::MCPSharedSession
