#pragma once

#include "MCP/MCPCredentials.h"

#include <memory>

namespace duzudevi {

struct Integration;

// What signs the requests of an integration the connection pool connects:
// its header keys, read from the keychain for every request, for headers;
// nothing otherwise. OAuth sign-in is not built yet, so an OAuth server sees
// no token, refuses, and the integration reads as needing a sign-in. Making
// them reads no secret.
namespace IntegrationSigning {

std::shared_ptr<MCPCredentials> credentials(const Integration& integration);

} // namespace IntegrationSigning

} // namespace duzudevi
