/*
 * Runs the authorization-code flow with PKCE from listener to stored account. signInWithBrowser
 * starts the loopback server, builds an attempt for its port, opens the address and waits;
 * completeBrowserAuthorization then checks the callback, exchanges the code, saves the tokens and
 * announces the change. State, redirect URI and verifier tie the steps together, so both halves
 * must use the same BrowserAuthorization.
 */
#include "ChatGPTAuth/ChatGPTBrowserSignIn.h"

#include "ChatGPTAuth/ChatGPTAuth.h"
#include "ChatGPTAuth/ChatGPTAuthError.h"
#include "ChatGPTAuth/ChatGPTTokenEndpoint.h"
#include "ChatGPTAuth/ChatGPTTokenStore.h"
#include "ChatGPTAuth/LoopbackCallbackServer.h"
#include "Foundation/HttpAddress.h"
#include "Foundation/Pkce.h"

#include <QUrlQuery>

namespace duzudevi::ChatGPTAuth {

namespace {

// In unpadded base64url, 64 bytes become 86 characters, within the 43 to 128 that PKCE allows for
// a verifier, and 32 bytes become 43.
constexpr int verifierByteCount = 64;
constexpr int stateByteCount = 32;

} // namespace

QCoro::Task<ChatGPTAccount> signInWithBrowser(BrowserOpener openBrowser, CancellationToken cancellation)
{
    // Listening comes first because the redirect URI contains the port actually obtained, and
    // because the browser may come back as soon as the address is opened.
    const std::unique_ptr<LoopbackCallbackServer> server =
        LoopbackCallbackServer::start(loopbackPorts(), callbackPath, LoopbackCallbackServer::defaultSuccessPage);
    const BrowserAuthorization authorization = startBrowserAuthorization(server->port());
    // A stray request to the listener gets 400; only this attempt's redirect ends the wait.
    server->expectState(authorization.state);
    if (!openBrowser(authorization.url))
        throw AuthError::failed(QStringLiteral("Could not open a web browser to sign in with ChatGPT."));

    const QUrl callback = co_await server->waitForCallback(cancellation);
    // No further redirect is taken; the server lives on until the exchange
    // ends so the browser receives the whole page.
    server->stop();
    co_return co_await completeBrowserAuthorization(callback, authorization, cancellation);
}

BrowserAuthorization startBrowserAuthorization(quint16 port)
{
    BrowserAuthorization authorization;
    authorization.codeVerifier = Pkce::randomURLSafeString(verifierByteCount);
    authorization.state = Pkce::randomURLSafeString(stateByteCount);
    authorization.redirectURI = QStringLiteral("http://localhost:%1").arg(port) + callbackPath;
    authorization.url = authorizationURL(authorization.redirectURI, Pkce::codeChallenge(authorization.codeVerifier),
                                         authorization.state);
    return authorization;
}

QUrl authorizationURL(const QString& redirectURI, const QString& codeChallenge, const QString& state)
{
    QUrlQuery query;
    // The offline_access scope asks for a refresh token, and S256 says that the challenge is the
    // SHA-256 hash of the verifier, which itself stays out of the URL.
    query.setQueryItems({
        {QStringLiteral("response_type"), QStringLiteral("code")},
        {QStringLiteral("client_id"), clientID()},
        {QStringLiteral("redirect_uri"), redirectURI},
        {QStringLiteral("scope"), QStringLiteral("openid profile email offline_access")},
        {QStringLiteral("code_challenge"), codeChallenge},
        {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
        {QStringLiteral("id_token_add_organizations"), QStringLiteral("true")},
        {QStringLiteral("codex_cli_simplified_flow"), QStringLiteral("true")},
        {QStringLiteral("state"), state},
        {QStringLiteral("originator"), originator()},
    });
    QUrl url = issuerURL(QStringLiteral("oauth/authorize"));
    url.setQuery(query);
    return url;
}

QString authorizationCode(const QUrl& callbackURL, const QString& expectedState)
{
    // Any page can send the browser to the loopback address: nothing of a
    // callback counts until its state proves it answers this request.
    const std::optional<QString> state = HttpAddress::firstQueryValue(callbackURL, QStringLiteral("state"));
    if (!state || *state != expectedState)
        throw AuthError::stateMismatch();

    if (const std::optional<QString> error = HttpAddress::firstQueryValue(callbackURL, QStringLiteral("error"))) {
        // A refusal on the consent page becomes cancelled, not a failure; other errors show their
        // description, or the bare error value without one.
        if (*error == u"access_denied")
            throw AuthError::cancelled();
        const std::optional<QString> description = HttpAddress::firstQueryValue(callbackURL, QStringLiteral("error_description"));
        throw AuthError::failed(QStringLiteral("ChatGPT sign-in failed: ") + description.value_or(*error));
    }
    const std::optional<QString> code = HttpAddress::firstQueryValue(callbackURL, QStringLiteral("code"));
    if (!code || code->isEmpty())
        throw AuthError::failed(QStringLiteral("ChatGPT sign-in returned no authorization code."));
    return *code;
}

// The arguments are taken by value because a coroutine can outlive its caller's objects while it
// is suspended.
QCoro::Task<ChatGPTAccount> completeBrowserAuthorization(QUrl callbackURL, BrowserAuthorization authorization,
                                                         CancellationToken cancellation)
{
    // A refused callback throws here before the code is exchanged, and saving is reached only once
    // the exchange has succeeded.
    const QString code = authorizationCode(callbackURL, authorization.state);
    const TokenResponse response =
        co_await exchangeCode(code, authorization.redirectURI, authorization.codeVerifier, cancellation);
    const StoredTokens stored = saveTokens(response, std::nullopt);
    // Announced after saving, so a listener that reads the stored tokens in response finds the new
    // ones.
    notifyChange();
    co_return stored.account;
}

} // namespace duzudevi::ChatGPTAuth
