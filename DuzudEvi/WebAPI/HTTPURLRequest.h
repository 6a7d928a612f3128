#pragma once

#include "Foundation/HttpRequest.h"
#include "MCP/MCPHeaderFields.h"
#include "WebAPI/HTTPIntegrationsPrepared.h"

namespace duzudevi::HTTPIntegrations {

// The request to send: the prepared method, address, headers and body, a
// default Accept when none was set, and the credential headers last, so a
// credential replaces a prepared header of the same name (ignoring case).
HttpRequest urlRequest(const Prepared& prepared, const MCPHeaderFields& credentials);

} // namespace duzudevi::HTTPIntegrations
