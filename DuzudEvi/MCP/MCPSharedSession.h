#pragma once

#include "Foundation/HttpClient.h"

#include <memory>

namespace duzudevi::MCPSharedSession {

// The client for all integration traffic (MCP connections, their sign-in
// tokens, web APIs): it keeps no cookies and no cache, and a request fails
// at once when there is no network. Its owner makes one and hands it to
// every connection.
std::unique_ptr<HttpClient> make();

} // namespace duzudevi::MCPSharedSession
