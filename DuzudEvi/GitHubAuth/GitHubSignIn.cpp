/*
 * Runs the two halves of the OAuth flow. startSignIn builds the authorization address from a fresh
 * state and the challenge of a fresh verifier; completeSignIn checks the redirect, trades its code
 * and the verifier for a token, reads the account with that token and stores both. The request
 * carries state and verifier from one half to the other. Each half copies the sign-in settings
 * once at its start, so a change made meanwhile does not reach it. Storing goes from keychain to
 * memory to the waiting operations, in that order.
 */
#include "GitHubAuth/GitHubSignIn.h"

#include "ChatGPTAuth/ChatGPTTokenEndpoint.h"
#include "Foundation/BlankTrimming.h"
#include "Foundation/HttpAddress.h"
#include "Foundation/HttpClient.h"
#include "Foundation/Pkce.h"
#include "GitHub/GitHubAPIConfiguration.h"
#include "GitHub/GitHubRedirectGuard.h"
#include "GitHubAuth/GitHubAuth.h"
#include "GitHubAuth/GitHubAuthConfiguration.h"
#include "GitHubAuth/SignInWaiters.h"
#include "Json/JsonText.h"
#include "Json/UntypedJson.h"
#include "Keychain/KeychainManager.h"
#include "Logging/SecretValues.h"

#include <QUrlQuery>

namespace duzudevi::GitHubAuth {

namespace {

const QString authorizationPath = QStringLiteral("/login/oauth/authorize");
const QString tokenExchangePath = QStringLiteral("/login/oauth/access_token");
const QString signedInUserPath = QStringLiteral("/user");
constexpr int randomValueBytes = 32;

struct ClientCredentials {
    QString id;
    QString secret;
};

// The trimmed client id and secret; notConfigured when either is blank.
ClientCredentials clientCredentials(const GitHubAuthConfiguration& settings)
{
    const QString id = trimmedOfSpacesAndTabs(settings.clientID.value_or(QString()));
    const QString secret = trimmedOfSpacesAndTabs(settings.clientSecret.value_or(QString()));
    if (id.isEmpty() || secret.isEmpty())
        throw SignInError::notConfigured();
    return {id, secret};
}

QUrl addressOn(const QUrl& base, const QString& path)
{
    QUrl address = base;
    // The path replaces the one the base has instead of being added to it, so a base is expected
    // to bring none of its own.
    address.setPath(path);
    return address;
}

// The authorization code the redirect carries, once it is known to answer
// this request.
QString authorizationCode(const SignInRequest& request, const QUrl& callbackURL)
{
    // Looked at first, so that a refusal by the person is reported as denied. In signInWithBrowser
    // the state has already matched by then, in offerRedirect.
    if (const std::optional<QString> error = HttpAddress::firstQueryValue(callbackURL, QStringLiteral("error"))) {
        if (*error == QLatin1StringView("access_denied"))
            throw SignInError::denied();
        // Without a description the error's own name is shown: error=server_error alone gives
        // "GitHub sign-in failed: server_error".
        const QString described = HttpAddress::firstQueryValue(callbackURL, QStringLiteral("error_description")).value_or(*error);
        throw SignInError::failed(QStringLiteral("GitHub sign-in failed: ") + described);
    }
    // Checked here too, because a caller may bring a redirect that did not come through
    // offerRedirect.
    if (!carriesStateOf(request, callbackURL))
        throw SignInError::failed(QStringLiteral("GitHub's reply did not match this sign-in. Try again."));
    const QString code = HttpAddress::firstQueryValue(callbackURL, QStringLiteral("code")).value_or(QString());
    if (code.isEmpty())
        throw SignInError::failed(QStringLiteral("GitHub did not send back an authorization code."));
    return code;
}

HttpRequest signInRequest(const QUrl& url, const GitHubAuthConfiguration& settings)
{
    HttpRequest request;
    request.url = url;
    // With both limits equal, an answer that keeps trickling in is still cut off by the total one,
    // after 60 seconds by default.
    request.idleTimeout = settings.requestTimeout;
    request.totalTimeout = settings.requestTimeout;
    request.usesCookies = false;
    return request;
}

QCoro::Task<HttpResponse> exchangeCode(GitHubAuthConfiguration settings, ClientCredentials client, QString code,
                                       SignInRequest signIn, CancellationToken cancellation)
{
    HttpRequest request = signInRequest(addressOn(settings.webBaseAddress, tokenExchangePath), settings);
    request.method = QByteArrayLiteral("POST");
    request.setHeader("Accept", "application/json");
    request.setHeader("Content-Type", "application/x-www-form-urlencoded");
    // The redirect address is encoded just as in startSignIn, because OAuth has the server compare
    // the two. The verifier lets it check the challenge that the authorization address carried.
    const ChatGPTAuth::FormFields fields{
        {QStringLiteral("client_id"), client.id},
        {QStringLiteral("client_secret"), client.secret},
        {QStringLiteral("code"), code},
        {QStringLiteral("redirect_uri"), signIn.redirectURI.toString(QUrl::FullyEncoded)},
        {QStringLiteral("code_verifier"), signIn.codeVerifier},
    };
    request.body = ChatGPTAuth::formBody(fields);
    // Lives in the coroutine's frame and so outlasts the awaited send.
    HttpClient http;
    co_return co_await http.send(std::move(request), std::move(cancellation));
}

SignInError tokenAnswerError(const Json& answer, const SignInRequest& signIn)
{
    // An absent error equals none of the names below and falls through to the general message.
    const std::optional<QString> error = UntypedJson::stringMember(answer, "error");
    if (error == QLatin1StringView("bad_verification_code"))
        return SignInError::failed(QStringLiteral("The sign-in took too long and GitHub's code expired. Try again."));
    if (error == QLatin1StringView("incorrect_client_credentials"))
        return SignInError::failed(QStringLiteral("GitHub rejected this build's OAuth App client ID or secret."));
    if (error == QLatin1StringView("redirect_uri_mismatch"))
        return SignInError::failed(QStringLiteral("The OAuth App's callback URL on GitHub must be ")
                                   + signIn.redirectURI.toString(QUrl::FullyEncoded) + u'.');
    // Takes GitHub's description, else the error's name, else the fixed words, so the message does
    // not end after the colon when members are missing.
    const QString described = UntypedJson::stringMember(answer, "error_description")
                                  .value_or(error.value_or(QStringLiteral("no token was returned")));
    return SignInError::failed(QStringLiteral("GitHub sign-in failed: ") + described);
}

// Judges by the body alone, not by the HTTP status, because GitHub answers a refused exchange with
// status 200 and an error member.
QString accessToken(const QByteArray& body, const SignInRequest& signIn)
{
    const std::optional<Json> answer = JsonText::parseObject(body);
    if (!answer)
        throw SignInError::failed(QStringLiteral("GitHub sent a response that could not be read."));
    if (std::optional<QString> token = UntypedJson::nonEmptyStringMember(*answer, "access_token")) {
        // Registered before the token is handed on, so no later step works with a token the
        // logging side does not know as secret.
        SecretValues::remember(*token);
        return *token;
    }
    throw tokenAnswerError(*answer, signIn);
}

QCoro::Task<GitHubAccount> signedInAccount(GitHubAuthConfiguration settings, QString token,
                                           CancellationToken cancellation)
{
    // This address comes from the GitHub client's settings, not the sign-in's: a test that
    // replaces only webBaseAddress still sends this request to the client's address.
    const QUrl address = addressOn(GitHubAPI::configuration().restBaseAddress, signedInUserPath);
    HttpRequest request = signInRequest(address, settings);
    request.setHeader("Authorization", "Bearer " + token.toUtf8());
    request.setHeader("Accept", "application/vnd.github+json");
    request.setHeader("X-GitHub-Api-Version", "2022-11-28");
    // Carries the token: redirects are followed as for every API call.
    const HttpResponse answer = co_await GitHubRedirectGuard::send(std::move(request), std::move(cancellation));
    // Another status and an unreadable body end alike, as a missing account. The token is then
    // dropped, since nothing has been stored yet.
    std::optional<GitHubAccount> account =
        answer.status == 200 ? GitHubAccount::fromJson(answer.body) : std::nullopt;
    if (!account)
        throw SignInError::failed(QStringLiteral("Signed in, but GitHub did not return the account."));
    co_return *account;
}

void store(const QString& token, const GitHubAccount& account)
{
    const KeychainManager& keychain = KeychainManager::shared();
    // The account is written only after the token was saved. If either fails, the token is deleted
    // again, so that it is not left behind without its account.
    const bool saved = keychain.save(keychainService, tokenKeychainAccount, token, true)
        && keychain.save(keychainService, accountKeychainAccount, QString::fromUtf8(account.toJson()), true);
    if (!saved) {
        keychain.deleteItem(keychainService, tokenKeychainAccount);
        throw SignInError::failed(QStringLiteral("Signed in, but the token could not be saved to the keychain."));
    }
    // Comes before the waiters are woken: an operation that resumes may ask for the token at once
    // and must find the new one.
    rememberSignIn(token, account);
    signInWaiters()->signInCompleted();
    onMainThread(clearSignInFlags);
}

} // namespace

SignInRequest startSignIn()
{
    const GitHubAuthConfiguration settings = configuration();
    const ClientCredentials client = clientCredentials(settings);
    // An address without a scheme gives the desktop nothing by which to route the link to the
    // application, so it counts as not configured.
    if (!settings.redirectURI || settings.redirectURI->scheme().isEmpty())
        throw SignInError::notConfigured();
    const QUrl redirectURI = *settings.redirectURI;
    // State and verifier are drawn separately because they travel differently: the state is
    // visible in the browser's address, while of the verifier only the S256 challenge is shown
    // until the exchange.
    const QString state = Pkce::randomURLSafeString(randomValueBytes);
    const QString verifier = Pkce::randomURLSafeString(randomValueBytes);

    QUrlQuery query;
    query.addQueryItem(QStringLiteral("client_id"), client.id);
    query.addQueryItem(QStringLiteral("redirect_uri"), redirectURI.toString(QUrl::FullyEncoded));
    query.addQueryItem(QStringLiteral("scope"), scope);
    query.addQueryItem(QStringLiteral("state"), state);
    query.addQueryItem(QStringLiteral("code_challenge"), Pkce::codeChallenge(verifier));
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    QUrl url = addressOn(settings.webBaseAddress, authorizationPath);
    url.setQuery(query);
    return {.url = url, .callbackScheme = redirectURI.scheme(), .state = state, .codeVerifier = verifier,
            .redirectURI = redirectURI};
}

bool isRedirectOf(const SignInRequest& request, const QUrl& address)
{
    // Ignores trailing slashes, as a link may gain one on its way. The default redirect address
    // has an empty path; with a slash added its path is "/", which is cut to empty and still
    // matches.
    const auto pathOf = [](const QUrl& url) {
        QString path = url.path();
        while (path.endsWith(u'/'))
            path.chop(1);
        return path;
    };
    return address.scheme().compare(request.redirectURI.scheme(), Qt::CaseInsensitive) == 0
        && address.host().compare(request.redirectURI.host(), Qt::CaseInsensitive) == 0
        && pathOf(address) == pathOf(request.redirectURI);
}

bool carriesStateOf(const SignInRequest& request, const QUrl& address)
{
    // Only the first state in the query counts. An address without one gives none, which equals no
    // string, not even an empty one.
    return HttpAddress::firstQueryValue(address, QStringLiteral("state")) == request.state;
}

QCoro::Task<GitHubAccount> completeSignIn(SignInRequest request, QUrl callbackURL, CancellationToken cancellation)
{
    const GitHubAuthConfiguration settings = configuration();
    // Read again from the settings, so the client secret is not part of the request that callers
    // hold between the two halves.
    const ClientCredentials client = clientCredentials(settings);
    const QString code = authorizationCode(request, callbackURL);
    const HttpResponse exchanged = co_await exchangeCode(settings, client, code, request, cancellation);
    const QString token = accessToken(exchanged.body, request);
    const GitHubAccount account = co_await signedInAccount(settings, token, cancellation);
    // Nothing is awaited from here on, so a cancellation that arrives after the account was read
    // no longer stops the sign-in from being stored.
    store(token, account);
    co_return account;
}

void signOut()
{
    const KeychainManager& keychain = KeychainManager::shared();
    keychain.deleteItem(keychainService, tokenKeychainAccount);
    keychain.deleteItem(keychainService, accountKeychainAccount);
    // Forgotten before the waiters resume, so an operation that wakes does not pick up the token
    // just given up.
    forgetSignIn();
    resumeWaiters(SignInWait::dismissed);
    onMainThread(clearSignInFlags);
}

} // namespace duzudevi::GitHubAuth
