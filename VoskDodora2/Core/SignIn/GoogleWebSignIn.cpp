/*
 * Carries a Google sign-in from the configuration check to the credential. signIn() starts a
 * loopback listener, builds an Authorization for its port and waits in BrowserSignIn::open() until
 * the redirect, a failure or a newer sign-in ends the wait. The redirect's code then goes to
 * exchangeCode(), and the returned token counts only if it carries this request's nonce. State,
 * code verifier and nonce are made anew for each request and stay together in the Authorization.
 */
#include "Core/SignIn/GoogleWebSignIn.h"

#include "Core/Backend/BackendConfiguration.h"
#include "Core/Backend/VoskAuthError.h"
#include "ChatGPTAuth/LoopbackCallbackServer.h"
#include "Configuration/Vidiv.h"
#include "Foundation/HttpAddress.h"
#include "Foundation/Pkce.h"
#include "Core/SignIn/BrowserSignIn.h"

#include <QUrlQuery>

namespace vosk::GoogleWebSignIn {

namespace {

using duzudevi::HttpAddress::firstQueryValue;
using duzudevi::LoopbackCallbackServer;

constexpr int randomTokenBytes = 32;
const QString declinedAtGoogle = QStringLiteral("access_denied");

void logError(const QString& message, const duzudevi::LogFields& fields)
{
    duzudevi::LogFields withAction = fields;
    withAction.insert(QStringLiteral("action"), QStringLiteral("google_web_sign_in"));
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error, message, withAction);
}

bool isEndpoint(const QUrl& url)
{
    // QUrl calls a relative address such as "token" valid, so the scheme and the host are required
    // as well.
    return url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty();
}

QString redirectURIFor(quint16 port)
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port) + callbackPath;
}

// Ends the sign-in with the redirect the listener received, or with the
// listener's failure. Once the sign-in has ended (the listener is then
// cancelled), its id no longer matches and this does nothing.
QCoro::Task<> finishWithRedirect(QCoro::Task<QUrl> redirect, QUuid signIn)
{
    // The caller drops this task, so nobody would see an exception that escaped it: each one is
    // passed to the waiting open() instead. For the same reason the parameters are values, kept in
    // this coroutine's own frame.
    try {
        const QUrl received = co_await std::move(redirect);
        BrowserSignIn::finish(signIn, std::optional<QUrl>(received));
    } catch (...) {
        BrowserSignIn::finish(signIn, std::current_exception());
    }
}

// The code of Google's redirect; none when the person declined.
std::optional<QString> authorizationCode(const QUrl& redirect)
{
    // An error takes precedence over a code. Only "access_denied" counts as the person's choice
    // and ends quietly; any other error is logged and thrown.
    if (const std::optional<QString> error = firstQueryValue(redirect, QStringLiteral("error"))) {
        if (*error == declinedAtGoogle)
            return std::nullopt;
        logError(QStringLiteral("Google sign-in was refused"), {{QStringLiteral("error"), *error}});
        throw VoskAuthError::invalidResponse();
    }
    const std::optional<QString> code = firstQueryValue(redirect, QStringLiteral("code"));
    if (!code || code->isEmpty())
        throw VoskAuthError::invalidResponse();
    return code;
}

// A token that another sign-in's authorization produced (one whose redirect
// an attacker got the person's browser to deliver) carries another nonce.
Claims claimsOfThisSignIn(const QString& identityToken, const QString& nonce)
{
    const std::optional<Claims> read = claims(identityToken);
    // A token without a nonce compares unequal too, so it is refused like one with a different
    // nonce. An unreadable token is logged as "missing". The nonces themselves stay out of the
    // log.
    if (!read || read->nonce != nonce) {
        const QString problem = read && read->nonce ? QStringLiteral("different") : QStringLiteral("missing");
        logError(QStringLiteral("Google's ID token does not carry the sign-in's nonce"),
                 {{QStringLiteral("nonce"), problem}});
        throw VoskAuthError::invalidResponse();
    }
    return *read;
}

} // namespace

QCoro::Task<std::optional<Credential>> signIn(QString clientID, duzudevi::BrowserOpener openBrowser)
{
    const BackendConfiguration configuration = backendConfiguration();
    // Checked before the listener starts, so an unconfigured build opens neither a port nor a
    // browser page.
    if (clientID.isEmpty() || !isEndpoint(configuration.googleAuthorizationEndpoint)
        || !isEndpoint(configuration.googleTokenEndpoint))
        throw VoskAuthError::notConfigured();

    // Port 0 leaves the choice of a free port to the system. The redirect address needs the port
    // actually taken, so the listener has to start before authorize() is called.
    const std::unique_ptr<LoopbackCallbackServer> listener =
        LoopbackCallbackServer::start({0}, callbackPath, LoopbackCallbackServer::defaultSuccessPage);
    const std::optional<Authorization> authorization =
        authorize(configuration.googleAuthorizationEndpoint, clientID, redirectURIFor(listener->port()));
    if (!authorization)
        throw VoskAuthError::notConfigured();
    // Any page can send the browser to the listener; only this state counts.
    listener->expectState(authorization->state);

    // The test is stored in BrowserSignIn's pending record, outside this frame, so it holds its
    // own copy of the authorization.
    BrowserSignIn::AnswerTest answersThisSignIn = [answer = *authorization](const QUrl& link) {
        return isAnswer(link, answer);
    };
    // The listener's redirect ends the same wait that a newer sign-in replaces.
    BrowserSignIn::WaitStarted listenForRedirect = [redirects = listener.get()](const QUuid& signIn) {
        // open() calls this before it queues the browser, so the listener is already being waited
        // on when a redirect can first arrive. The raw pointer is good here because the listener
        // belongs to this coroutine, which is still suspended or running in open().
        finishWithRedirect(redirects->waitForCallback(), signIn);
    };
    const std::optional<QUrl> redirect = co_await BrowserSignIn::open(
        authorization->url, std::move(answersThisSignIn), std::move(openBrowser), std::move(listenForRedirect));
    // No further redirect is taken; the listener lives on until the exchange
    // ends so the browser receives the whole page.
    listener->stop();
    // None here means a newer sign-in took over the wait; a person who declined still produces a
    // redirect and is told apart below.
    if (!redirect)
        co_return std::nullopt;

    const std::optional<QString> code = authorizationCode(*redirect);
    if (!code)
        co_return std::nullopt;
    // The token endpoint compares these with the authorization request: the redirect address must
    // be the same string, and the verifier must hash to the challenge sent then.
    const QString identityToken =
        co_await exchangeCode(*code, clientID, authorization->redirectURI, authorization->codeVerifier);
    const Claims claims = claimsOfThisSignIn(identityToken, authorization->nonce);
    co_return Credential{identityToken, claims.email, claims.name};
}

QString randomToken()
{
    return duzudevi::Pkce::randomURLSafeString(randomTokenBytes);
}

std::optional<Authorization> authorize(const QUrl& endpoint, const QString& clientID, const QString& redirectURI)
{
    Authorization authorization;
    authorization.clientID = clientID;
    authorization.redirectURI = redirectURI;
    // Each value guards another step: the state ties the redirect to this request, the verifier
    // ties the code exchange to it, and the nonce the ID token. They are drawn separately because
    // state and nonce appear in the URL, while of the verifier only its SHA-256 challenge does.
    authorization.state = randomToken();
    authorization.codeVerifier = randomToken();
    authorization.nonce = randomToken();

    QUrlQuery query;
    query.setQueryItems({
        {QStringLiteral("client_id"), clientID},
        {QStringLiteral("redirect_uri"), redirectURI},
        {QStringLiteral("response_type"), QStringLiteral("code")},
        {QStringLiteral("scope"), QStringLiteral("openid email profile")},
        {QStringLiteral("state"), authorization.state},
        {QStringLiteral("nonce"), authorization.nonce},
        {QStringLiteral("code_challenge"), duzudevi::Pkce::codeChallenge(authorization.codeVerifier)},
        {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
    });
    authorization.url = endpoint;
    // Replaces any query the configured endpoint already had.
    authorization.url.setQuery(query);
    if (!isEndpoint(authorization.url))
        return std::nullopt;
    return authorization;
}

bool isAnswer(const QUrl& link, const Authorization& authorization)
{
    const QUrl redirect(authorization.redirectURI);
    // A link without a state gives an empty optional, which equals no string, so it is never taken
    // as the answer.
    return link.scheme() == redirect.scheme() && link.port() == redirect.port() && link.path() == redirect.path()
        && firstQueryValue(link, QStringLiteral("state")) == authorization.state;
}

} // namespace vosk::GoogleWebSignIn
