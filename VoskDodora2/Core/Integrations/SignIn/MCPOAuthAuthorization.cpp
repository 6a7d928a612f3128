/*
 * Runs one sign-in from start to end as a coroutine: it settles the client, has the page opened,
 * waits for the answer, trades its code for tokens and stores them. Each step needs the result of
 * the one before, and nothing is stored under the integration until the exchange has succeeded.
 * The services are checked again after the long waits, because they may have gone while the
 * coroutine was suspended.
 */
#include "Core/Integrations/SignIn/MCPOAuthAuthorization.h"

#include "Core/Integrations/SignIn/MCPOAuthAnswer.h"
#include "Core/Integrations/SignIn/MCPOAuthAuthorizationCode.h"
#include "Core/Integrations/SignIn/MCPOAuthAuthorizationRequest.h"
#include "Core/Integrations/SignIn/MCPOAuthSignInClient.h"

#include "Configuration/Vidiv.h"
#include "MCP/OAuth/MCPOAuthError.h"
#include "MCP/OAuth/MCPOAuthExchangeCode.h"
#include "MCP/OAuth/MCPOAuthRequestedScopes.h"
#include "MCP/OAuth/MCPTokenRefresher.h"

namespace vosk::MCPOAuth {

namespace {

using duzudevi::PendingAuthorization;

// A sign-in outlives nothing it needs: the app's services end with the app.
void checkServices(const MCPOAuthSignInServices& services)
{
    // Tested at the start, before the code exchange and before the tokens are kept. A missing
    // service ends the sign-in as cancelled, not as a failure to report.
    if (!services.session || !services.tokens)
        throw duzudevi::CancelledError();
}

QString resourceHost(const duzudevi::MCPOAuthDiscovery& discovery)
{
    // Only the host goes into the log, without the path or query of the resource's address.
    return QUrl(discovery.resourceIndicator).host();
}

QCoro::Task<std::optional<QUrl>> answerOf(PendingAuthorization pending, duzudevi::LoopbackCallbackServer* listener,
                                          std::shared_ptr<MCPOAuthWebSession> page,
                                          duzudevi::CancellationToken cancellation)
{
    // A listener exists only for a loopback redirect, so its presence chooses the way the answer
    // comes back. This is no coroutine: its own parameters end when it returns, before the task
    // does, which works because both functions take the address and state by value.
    if (listener)
        return MCPOAuthAnswer::fromListener(pending.url, pending.state, listener, std::move(page), cancellation);
    return MCPOAuthAnswer::fromLink(pending.url, pending.state, std::move(page), cancellation);
}

// The sign-in is only worth its name when it lasts: tokens the keychain
// would not take fail it, rather than leave an integration that cannot sign
// its next request.
void keep(const QString& integrationID, const duzudevi::OAuthTokens& tokens, const MCPOAuthSignInServices& services,
          const duzudevi::MCPOAuthDiscovery& discovery)
{
    // A refusal is logged with the action and host, never the tokens, and then thrown, so
    // runAuthorization gives no outcome.
    if (services.tokens->keep(integrationID, tokens))
        return;
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error,
                                   QStringLiteral("A sign-in's token could not be kept in the keychain"),
                                   {{QStringLiteral("action"), QStringLiteral("keep_integration_token")},
                                    {QStringLiteral("host"), resourceHost(discovery)}});
    throw duzudevi::MCPOAuthError::signInNotKept();
}

} // namespace

QCoro::Task<std::optional<MCPOAuthAuthorizationOutcome>>
runAuthorization(QString integrationID, duzudevi::MCPOAuthDiscovery discovery, QStringList knownScopes,
                 std::optional<QString> enteredClientID, std::optional<QStringList> enteredScopes,
                 std::shared_ptr<MCPOAuthWebSession> page, MCPOAuthSignInServices services,
                 duzudevi::CancellationToken cancellation)
{
    // The parameters are taken by value because the coroutine outlives the call that starts it.
    checkServices(services);
    const QStringList scopes = duzudevi::MCPOAuth::requestedScopes(discovery, knownScopes, enteredScopes);
    MCPOAuthSignInClient client = co_await MCPOAuthSignInClient::settle(integrationID, discovery.server, enteredClientID,
                                                                        services.session, cancellation);
    // The same pending request must serve the page, the check of the answer and the exchange,
    // since the answer is matched against the state it carries. The client stays in scope
    // throughout, as it owns the listener being waited on.
    const PendingAuthorization pending = makePendingAuthorization(client.registration, client.redirect, discovery, scopes);

    const std::optional<QUrl> answer = co_await answerOf(pending, client.listener.get(), page, cancellation);
    // No answer is a normal end, not an error: no code is exchanged and no tokens are touched.
    if (!answer)
        co_return std::nullopt;
    const QString code = authorizationCode(*answer, pending);

    checkServices(services);
    const duzudevi::OAuthTokens tokens =
        co_await duzudevi::MCPOAuth::exchangeCode(code, pending, services.session, cancellation);
    checkServices(services);
    keep(integrationID, tokens, services, discovery);
    if (client.listener)
        client.listener->stop();

    // Records the scopes actually asked for beside the client ID and scopes as entered, which stay
    // empty when the person gave none.
    duzudevi::MCPOAuthConfiguration configuration{discovery.server.issuer, scopes, enteredClientID, enteredScopes};
    co_return MCPOAuthAuthorizationOutcome{std::move(configuration), client.registration.method, client.redirect};
}

} // namespace vosk::MCPOAuth
