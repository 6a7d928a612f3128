/*
 * Maps the redirect choice onto the HTTP client's rule; a choice other than https gets the
 * narrower same-origin target.
 */
#include "MCP/MCPRedirects.h"

namespace duzudevi {

HttpRedirectRule redirectRule(MCPRedirects redirects, std::vector<QByteArray> credentialHeaders)
{
    HttpRedirectRule rule;
    rule.targets = redirects == MCPRedirects::https ? HttpRedirectRule::Targets::anyHttps
                                                    : HttpRedirectRule::Targets::sameHttpsOrigin;
    rule.credentialHeaders = std::move(credentialHeaders);
    return rule;
}

} // namespace duzudevi
