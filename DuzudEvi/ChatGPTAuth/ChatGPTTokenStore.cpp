#include "ChatGPTAuth/ChatGPTTokenStore.h"

#include "ChatGPTAuth/ChatGPTAuth.h"
#include "ChatGPTAuth/ChatGPTAuthError.h"
#include "ChatGPTAuth/ChatGPTClaims.h"
#include "ChatGPTAuth/ChatGPTRefreshCoordinator.h"
#include "ChatGPTAuth/ChatGPTTokenEndpoint.h"
#include "Configuration/Vidiv.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"
#include "Keychain/KeychainManager.h"
#include "Logging/SecretValues.h"

#include <mutex>

namespace duzudevi::ChatGPTAuth {

namespace {

struct TokenStoreState {
    std::mutex cacheMutex;
    std::optional<StoredTokens> cache;
    // The cache holds refreshed tokens the keychain did not take (locked,
    // its one prompt dismissed): the server has rotated the refresh token,
    // so they are the only usable ones until a save succeeds.
    bool isCacheUnsaved = false;

    // Held across every keychain write or deletion together with the check
    // that a refresh was not overtaken, and across the first keychain read,
    // so a sign-out can never be undone by an older value. Taken before
    // cacheMutex, never after it.
    std::mutex writeMutex;
    // Grows with every sign-in and sign-out (guarded by writeMutex).
    quint64 generation = 0;
};

TokenStoreState& state()
{
    static TokenStoreState shared;
    return shared;
}

std::optional<StoredTokens> cachedTokens()
{
    std::scoped_lock lock(state().cacheMutex);
    return state().cache;
}

void setCachedTokens(std::optional<StoredTokens> tokens, bool isUnsaved = false)
{
    std::scoped_lock lock(state().cacheMutex);
    state().cache = std::move(tokens);
    state().isCacheUnsaved = isUnsaved;
}

bool isCacheUnsaved()
{
    std::scoped_lock lock(state().cacheMutex);
    return state().isCacheUnsaved;
}

QString tokensText(const StoredTokens& tokens)
{
    return QString::fromUtf8(JsonText::compact(tokens.toJson()));
}

// Unsaved tokens go to the keychain at the first use that finds it
// unlocked, never through a prompt: the person was asked once already.
void saveUnsavedTokens()
{
    if (!isCacheUnsaved())
        return;
    std::scoped_lock lock(state().writeMutex);
    const std::optional<StoredTokens> unsaved = cachedTokens();
    if (!unsaved || !isCacheUnsaved())
        return;
    if (KeychainManager::shared().saveIfUnlocked(tokensKeychainService, tokensKeychainAccount, tokensText(*unsaved), true))
        setCachedTokens(unsaved);
}

// The item is one JSON text, which the keychain remembers whole: each token
// is remembered on its own, as a log line would show it.
void rememberTokens(const StoredTokens& tokens)
{
    for (const QString& token : {tokens.accessToken, tokens.refreshToken, tokens.idToken})
        SecretValues::remember(token);
}

KeychainLookup lookUpKeychainItem()
{
    return KeychainManager::shared().lookup(tokensKeychainService, tokensKeychainAccount);
}

std::optional<StoredTokens> readKeychainItem()
{
    const std::optional<QString> text = lookUpKeychainItem().value;
    if (!text)
        return std::nullopt;
    try {
        StoredTokens tokens = decodeJson<StoredTokens>(JsonText::parse(text->toUtf8()));
        rememberTokens(tokens);
        return tokens;
    } catch (const JsonDecodeError&) {
        // Unreadable tokens mean signed out; the item stays until a sign-in
        // overwrites it or a sign-out deletes it.
        return std::nullopt;
    } catch (const Json::exception&) {
        // nlohmann reports a number too large for a double this way.
        return std::nullopt;
    }
}

// The caller holds writeMutex.
std::optional<StoredTokens> loadWhileWriting()
{
    if (std::optional<StoredTokens> cached = cachedTokens())
        return cached;
    std::optional<StoredTokens> tokens = readKeychainItem();
    if (tokens)
        setCachedTokens(tokens);
    return tokens;
}

struct Snapshot {
    std::optional<StoredTokens> tokens;
    quint64 generation;
};

Snapshot snapshot()
{
    std::scoped_lock lock(state().writeMutex);
    return {loadWhileWriting(), state().generation};
}

// Writes new tokens unless a sign-in or sign-out happened since the
// generation given; none when it did.
std::optional<StoredTokens> writeTokens(const TokenResponse& response, const std::optional<StoredTokens>& previous,
                                        std::optional<quint64> onlyInGeneration)
{
    std::scoped_lock lock(state().writeMutex);
    if (onlyInGeneration && *onlyInGeneration != state().generation)
        return std::nullopt;
    StoredTokens tokens = makeStoredTokens(response, previous, Date::now());
    rememberTokens(tokens);
    const bool isRefresh = previous.has_value();
    // A refresh whose unlock the person declined once does not ask again.
    const KeychainManager& keychain = KeychainManager::shared();
    const QString text = tokensText(tokens);
    const bool saved = isRefresh && isCacheUnsaved()
        ? bool(keychain.saveIfUnlocked(tokensKeychainService, tokensKeychainAccount, text, true))
        : bool(keychain.save(tokensKeychainService, tokensKeychainAccount, text, true));
    if (!saved && !isRefresh)
        throw AuthError::failed(QStringLiteral("Signed in, but the ChatGPT tokens could not be saved to the keychain."));
    if (!saved)
        Vidiv::logger()->log(VidivLogLevel::warning,
                             QStringLiteral("Refreshed ChatGPT tokens kept in memory until the keychain takes them"),
                             {{QStringLiteral("action"), QStringLiteral("chatgpt_refresh")}});
    setCachedTokens(tokens, !saved);
    if (!isRefresh)
        ++state().generation;
    return tokens;
}

// The caller holds writeMutex. Tokens the keyring keeps locked stay, in
// memory too: the person is still signed in.
KeychainChange removeTokensWhileWriting()
{
    const KeychainChange removed = KeychainManager::shared().deleteItem(tokensKeychainService, tokensKeychainAccount);
    if (!removed)
        return removed;
    setCachedTokens(std::nullopt);
    ++state().generation;
    return removed;
}

// Signs out after the token endpoint refused the refresh token, unless a
// sign-in or sign-out overtook the refresh. Returns whether it signed out.
bool signOutAfterRejectedRefresh(quint64 generation, int status)
{
    {
        std::scoped_lock lock(state().writeMutex);
        if (generation != state().generation)
            return false;
        Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("ChatGPT refresh token rejected; signing out"),
                             {{QStringLiteral("action"), QStringLiteral("chatgpt_refresh")},
                              {QStringLiteral("status_code"), status}});
        removeTokensWhileWriting();
    }
    notifyChange();
    return true;
}

// What a refresh that was overtaken by a sign-in or sign-out hands out:
// whatever is stored now.
StoredTokens tokensAfterBeingOvertaken()
{
    std::optional<StoredTokens> tokens = storedTokens();
    if (!tokens)
        throw AuthError::notSignedIn();
    return *tokens;
}

QString refreshFailure(const QString& reason)
{
    return QStringLiteral("Could not refresh the ChatGPT sign-in: ") + reason;
}

QCoro::Task<StoredTokens> refresh(StoredTokens tokens, quint64 generation)
{
    // Built before the co_await: GCC 12 cannot keep a braced list alive
    // across a suspension.
    const FormFields fields{{QStringLiteral("client_id"), clientID()},
                            {QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                            {QStringLiteral("refresh_token"), tokens.refreshToken}};
    HttpResponse answer;
    try {
        answer = co_await postJSON(issuerURL(QStringLiteral("oauth/token")), fields);
    } catch (const UserFacingError& error) {
        throw AuthError::failed(refreshFailure(error.message()));
    }
    if (!answer.isSuccess()) {
        if (!handleRefreshFailure(answer.status, answer.body))
            throw AuthError::failed(refreshFailure(errorMessage(answer.body, answer.status)));
        if (signOutAfterRejectedRefresh(generation, answer.status))
            throw AuthError::sessionExpired();
        co_return tokensAfterBeingOvertaken();
    }
    const TokenResponse response = parseTokenResponse(answer.body);
    if (std::optional<StoredTokens> saved = writeTokens(response, tokens, generation))
        co_return *saved;
    co_return tokensAfterBeingOvertaken();
}

// Runs inside the coordinator: another refresh or a new sign-in may already
// have replaced the tokens that the first caller found stale.
QCoro::Task<StoredTokens> refreshIfStale(StoredTokens staleTokens)
{
    const Snapshot current = snapshot();
    if (!current.tokens)
        throw AuthError::notSignedIn();
    if (current.tokens->accessToken != staleTokens.accessToken && current.tokens->isFresh(Date::now()))
        co_return *current.tokens;
    co_return co_await refresh(*current.tokens, current.generation);
}

ChatGPTCredentials credentialsOf(const StoredTokens& tokens)
{
    return {tokens.accessToken, tokens.account.accountID, tokens.residency, tokens.isFedRAMP};
}

} // namespace

std::optional<StoredTokens> storedTokens()
{
    saveUnsavedTokens();
    if (std::optional<StoredTokens> cached = cachedTokens())
        return cached;
    std::scoped_lock lock(state().writeMutex);
    return loadWhileWriting();
}

std::optional<ChatGPTAccount> currentAccount()
{
    if (std::optional<StoredTokens> tokens = storedTokens())
        return tokens->account;
    return std::nullopt;
}

bool hasUnsavedTokens()
{
    saveUnsavedTokens();
    return isCacheUnsaved();
}

bool isSignedIn()
{
    return storedTokens().has_value();
}

bool isSignInLocked()
{
    // Tokens read once stay in memory, whatever the keyring does since.
    return !cachedTokens() && lookUpKeychainItem().outcome == KeychainLookup::Outcome::locked;
}

std::optional<StoredTokens> unlockStoredTokens()
{
    // The prompt waits for the person without holding the write lock.
    KeychainManager::shared().unlock(tokensKeychainService, tokensKeychainAccount);
    return storedTokens();
}

StoredTokens makeStoredTokens(const TokenResponse& response, const std::optional<StoredTokens>& previous, Date now)
{
    const std::optional<QString> refreshToken =
        response.refreshToken ? response.refreshToken
                              : (previous ? std::optional<QString>(previous->refreshToken) : std::nullopt);
    if (!refreshToken || refreshToken->isEmpty())
        throw AuthError::failed(QStringLiteral("ChatGPT sign-in returned no refresh token."));

    StoredTokens tokens;
    tokens.refreshToken = *refreshToken;
    tokens.idToken = response.idToken.value_or(previous ? previous->idToken : QString());
    tokens.accessToken = response.accessToken;

    const Json idClaims = jwtClaims(tokens.idToken);
    const Json accessClaims = jwtClaims(tokens.accessToken);
    const std::optional<ChatGPTAccount> previousAccount =
        previous ? std::optional<ChatGPTAccount>(previous->account) : std::nullopt;

    std::optional<QString> accountID = accountIDClaim(idClaims);
    if (!accountID)
        accountID = accountIDClaim(accessClaims);
    if (!accountID && previousAccount)
        accountID = previousAccount->accountID;
    if (!accountID)
        throw AuthError::failed(QStringLiteral("This account has no ChatGPT workspace to use with Tarnwick."));
    tokens.account.accountID = *accountID;

    tokens.account.email = emailClaim(idClaims);
    if (!tokens.account.email && previousAccount)
        tokens.account.email = previousAccount->email;
    tokens.account.planType = planTypeClaim(idClaims);
    if (!tokens.account.planType)
        tokens.account.planType = planTypeClaim(accessClaims);
    if (!tokens.account.planType && previousAccount)
        tokens.account.planType = previousAccount->planType;

    // The previous expiry is never carried over.
    tokens.expiresAt = expiryClaim(accessClaims);
    if (!tokens.expiresAt && response.expiresIn)
        tokens.expiresAt = now.addingSeconds(*response.expiresIn);
    tokens.residency = residencyClaim(accessClaims);
    tokens.isFedRAMP = fedRAMPClaim(idClaims) || fedRAMPClaim(accessClaims);
    tokens.lastRefresh = now;
    return tokens;
}

StoredTokens saveTokens(const TokenResponse& response, const std::optional<StoredTokens>& previous)
{
    // Without a generation to match, the write always happens.
    return *writeTokens(response, previous, std::nullopt);
}

KeychainChange unlockForSignIn()
{
    return KeychainManager::shared().unlockForChange(tokensKeychainService, tokensKeychainAccount);
}

KeychainChange signOut()
{
    KeychainChange removed;
    {
        std::scoped_lock lock(state().writeMutex);
        removed = removeTokensWhileWriting();
    }
    if (removed)
        notifyChange();
    return removed;
}

QCoro::Task<ChatGPTCredentials> currentCredentials(std::optional<QString> refusedAccessToken)
{
    const std::optional<StoredTokens> tokens = storedTokens();
    if (!tokens && isSignInLocked())
        throw AuthError::failed(
            QStringLiteral("The keyring is locked, so the ChatGPT sign-in can't be read. Unlock it in Accounts."));
    if (!tokens)
        throw AuthError::notSignedIn();
    const bool refused = refusedAccessToken && *refusedAccessToken == tokens->accessToken;
    if (!refused && tokens->isFresh(Date::now()))
        co_return credentialsOf(*tokens);

    // A named operation: GCC 12 destroys a lambda temporary inside a
    // co_await expression twice.
    RefreshCoordinator::Operation refreshOperation = [staleTokens = *tokens] { return refreshIfStale(staleTokens); };
    const StoredTokens refreshed = co_await RefreshCoordinator::shared().run(std::move(refreshOperation));
    co_return credentialsOf(refreshed);
}

bool handleRefreshFailure(int status, const QByteArray& body)
{
    if (status != 400 && status != 401)
        return false;
    static const QStringList refusalCodes{QStringLiteral("refresh_token_expired"), QStringLiteral("refresh_token_reused"),
                                          QStringLiteral("refresh_token_invalidated"), QStringLiteral("invalid_grant")};
    const std::optional<QString> code = errorCode(body);
    if (code && refusalCodes.contains(*code))
        return true;
    return status == 401;
}

void resetTokenStoreForTesting()
{
    std::scoped_lock lock(state().writeMutex);
    setCachedTokens(std::nullopt);
    // A refresh left over from an earlier test must not write into this one.
    ++state().generation;
}

} // namespace duzudevi::ChatGPTAuth
