#pragma once

#include "MCP/OAuth/OAuthClientRegistration.h"
#include "MCP/OAuth/OAuthTokens.h"
#include "MCP/OAuth/StoredRecord.h"

#include <QString>

#include <optional>

namespace duzudevi::MCPOAuth {

// The OAuth records that outlive a sign-in, each one JSON text (pretty,
// keys sorted, slashes not escaped) in a keychain item of the service
// IntegrationSecretStore::service through KeychainManager::shared(): the
// tokens of an integration under IntegrationSecretStore::oauthAccount, a
// dynamic registration under registrationAccount (shared by every
// integration signed in at that issuer). Callable from any thread; nothing is
// logged beyond the keychain's own failures, and never a value.

// "client." + the issuer.
QString registrationAccount(const QString& issuer);

// With tokens, saves them (false when the keychain would not, or the text
// cannot be made); with none, deletes the item (true also when there was none).
bool storeTokens(const std::optional<OAuthTokens>& tokens, const QString& account);
// The same save without any prompt: false while the keyring is locked.
bool storeTokensIfUnlocked(const OAuthTokens& tokens, const QString& account);
bool storeRegistration(const std::optional<OAuthClientRegistration>& registration, const QString& account);

StoredRecord<OAuthTokens> storedOAuthTokens(const QString& account);
StoredRecord<OAuthClientRegistration> storedClientRegistration(const QString& account);

} // namespace duzudevi::MCPOAuth
