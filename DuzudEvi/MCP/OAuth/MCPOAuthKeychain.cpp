/*
 * Keeps OAuth records in the keychain as JSON text. The public functions are thin wrappers that
 * fix the record type and the account for two templates, store for writing and stored for reading.
 * Both hand the record's secrets to SecretValues on the way, through the rememberSecrets overload
 * for its type. A new record type therefore needs such an overload besides its JSON conversions.
 */
#include "MCP/OAuth/MCPOAuthKeychain.h"

#include "Integrations/IntegrationJson.h"
#include "Integrations/IntegrationSecretStore.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"
#include "Keychain/KeychainManager.h"
#include "Logging/SecretValues.h"

namespace duzudevi::MCPOAuth {

namespace {

// An item is one JSON text, which the keychain remembers whole: each secret
// is remembered on its own, as a log line would show it.
void rememberSecrets(const OAuthTokens& tokens)
{
    SecretValues::remember(tokens.accessToken);
    SecretValues::remember(tokens.refreshToken.value_or(QString()));
    SecretValues::remember(tokens.clientSecret.value_or(QString()));
}

void rememberSecrets(const OAuthClientRegistration& registration)
{
    SecretValues::remember(registration.clientSecret.value_or(QString()));
}

template<class Record>
bool store(const std::optional<Record>& record, const QString& account, bool mayPrompt = true)
{
    const KeychainManager& keychain = KeychainManager::shared();
    // Deletion takes no notice of mayPrompt. The one caller that passes false,
    // storeTokensIfUnlocked, always has a record and so never gets here.
    if (!record)
        return bool(keychain.deleteItem(IntegrationSecretStore::service, account));
    // Done before encoding and saving, so the secrets are already known if either one fails.
    rememberSecrets(*record);
    QByteArray text;
    try {
        text = IntegrationJson::encode(record->toJson());
    } catch (const Json::exception&) {
        // Text that is no valid UTF-8 has no JSON form.
        return false;
    }
    const QString value = QString::fromUtf8(text);
    if (!mayPrompt)
        return bool(keychain.saveIfUnlocked(IntegrationSecretStore::service, account, value, true));
    return bool(keychain.save(IntegrationSecretStore::service, account, value, true));
}

// Reads an item and sorts the result into four cases, so that a caller can tell "nothing saved"
// from "could not look" and from "saved but unreadable". Only found carries a record.
template<class Record>
StoredRecord<Record> stored(const QString& account)
{
    using Status = typename StoredRecord<Record>::Status;
    const KeychainLookup lookup = KeychainManager::shared().lookup(IntegrationSecretStore::service, account);
    if (lookup.outcome == KeychainLookup::Outcome::noSuchItem)
        return {Status::noSuchItem, std::nullopt};
    // A locked item is saved still: it must not read as gone.
    if (lookup.outcome == KeychainLookup::Outcome::failed || lookup.outcome == KeychainLookup::Outcome::locked)
        return {Status::keychainFailed, std::nullopt};
    try {
        // The returns above must stay ahead of this line, since lookup.value is dereferenced
        // without a check.
        Record record = decodeJson<Record>(JsonText::parse(lookup.value->toUtf8()));
        rememberSecrets(record);
        return {Status::found, std::move(record)};
    } catch (const JsonDecodeError&) {
        // Only a decoding error is turned into a status; any other exception goes on to the
        // caller. The item itself is left in place.
        return {Status::undecodable, std::nullopt};
    }
}

} // namespace

QString registrationAccount(const QString& issuer)
{
    // The issuer is used exactly as given: one with a trailing "/" and one without it get separate
    // items.
    return QStringLiteral("client.") + issuer;
}

bool storeTokens(const std::optional<OAuthTokens>& tokens, const QString& account)
{
    return store(tokens, account);
}

bool storeTokensIfUnlocked(const OAuthTokens& tokens, const QString& account)
{
    return store(std::optional<OAuthTokens>(tokens), account, false);
}

bool storeRegistration(const std::optional<OAuthClientRegistration>& registration, const QString& account)
{
    return store(registration, account);
}

StoredRecord<OAuthTokens> storedOAuthTokens(const QString& account)
{
    return stored<OAuthTokens>(account);
}

StoredRecord<OAuthClientRegistration> storedClientRegistration(const QString& account)
{
    return stored<OAuthClientRegistration>(account);
}

} // namespace duzudevi::MCPOAuth
