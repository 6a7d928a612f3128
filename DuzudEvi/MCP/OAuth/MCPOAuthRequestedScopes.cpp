/*
 * Merges scopes from several sources into one list, where the order of the addScopes calls fixes
 * the order of the result.
 */
#include "MCP/OAuth/MCPOAuthRequestedScopes.h"

namespace duzudevi::MCPOAuth {

namespace {

const QString offlineAccess = QStringLiteral("offline_access");

void addScopes(QStringList& scopes, const QStringList& added)
{
    for (const QString& scope : added) {
        if (!scope.isEmpty() && !scopes.contains(scope))
            scopes.append(scope);
    }
}

bool presentAndNotEmpty(const std::optional<QStringList>& scopes)
{
    return scopes && !scopes->isEmpty();
}

} // namespace

QStringList requestedScopes(const MCPOAuthDiscovery& discovery, const QStringList& baseScopes,
                            const std::optional<QStringList>& enteredScopes)
{
    QStringList scopes;
    addScopes(scopes, baseScopes);
    // An empty entered list counts as none entered. With base "a", entered "b a" and challenged
    // "c" the result is "a b c", and the resource's published scopes are not looked at.
    if (presentAndNotEmpty(enteredScopes)) {
        addScopes(scopes, *enteredScopes);
        addScopes(scopes, discovery.challengedScopes.value_or(QStringList()));
    } else if (presentAndNotEmpty(discovery.challengedScopes)) {
        addScopes(scopes, *discovery.challengedScopes);
    } else if (discovery.resource && discovery.resource->scopesSupported) {
        addScopes(scopes, *discovery.resource->scopesSupported);
    }
    // Applies whichever branch ran, so it is added to entered scopes as well.
    if (discovery.server.scopesSupported && discovery.server.scopesSupported->contains(offlineAccess))
        addScopes(scopes, {offlineAccess});
    return scopes;
}

} // namespace duzudevi::MCPOAuth
