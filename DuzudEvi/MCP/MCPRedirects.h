#pragma once

#include "Foundation/HttpRedirectRule.h"

#include <QByteArray>

#include <vector>

namespace duzudevi {

// Which redirects an MCP HTTP exchange follows: to any https address
// (an MCP session), or only to an https address of the origin the request
// began with (web API requests, sign-in probes, document downloads).
enum class MCPRedirects { https, sameOrigin };

// The client's rule for these redirects; a hop to another origin drops the
// named credential headers (an integration's key headers).
HttpRedirectRule redirectRule(MCPRedirects redirects, std::vector<QByteArray> credentialHeaders);

} // namespace duzudevi
