/*
 * Gives tests a complete sign-in against a local OAuth server, with time and key storage under
 * their control. pending() builds the authorization a browser would be sent to,
 * authorizationCode() fetches its URL and takes the code from the redirect, and signIn() joins
 * both and exchanges the code for tokens. SetUp swaps the process-wide keychain backend and
 * TearDown puts the old one back, so nothing stored during a test reaches the next.
 */
#pragma once

#include "Foundation/HttpClient.h"
#include "Foundation/Pkce.h"
#include "Keychain/KeychainManager.h"
#include "MCP/OAuth/MCPOAuthExchangeCode.h"
#include "MCP/OAuth/PendingAuthorization.h"

#include "FakeOAuthServer.h"
#include "InMemoryKeychainBackend.h"
#include "RunTask.h"
#include "SelfSignedCertificate.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

// A FakeOAuthServer on loopback that knows one public client, a clock the
// test moves, and the in-memory keychain as the shared one. signIn() goes
// through the fake's consent page and the code grant, as a sign-in does.
class SignInAtFakeOAuthServer : public ::testing::Test {
protected:
    static inline const QString clientID = QStringLiteral("tarnwick-tests");
    static inline const QString resource = QStringLiteral("https://mcp.example.com/mcp");

    void SetUp() override
    {
        try {
            server = testsupport::FakeOAuthServer::start();
        } catch (const std::runtime_error& error) {
            GTEST_SKIP() << error.what();
        }
        trust.emplace(server->certificate());
        // The redirect URI registered here comes from the same member that pending() uses for the
        // page's query and the registration, so the three cannot drift apart.
        server->addClient({clientID, std::nullopt, QStringLiteral("none"), {redirect.uri()}});
        // setBackend returns the backend it replaces, which TearDown needs.
        previousKeychain = duzudevi::KeychainManager::shared().setBackend(keychain);
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown even after SetUp has skipped. The pointer is then still null,
        // and the shared manager was never changed.
        if (previousKeychain)
            duzudevi::KeychainManager::shared().setBackend(previousKeychain);
    }

    // Filled in directly from the running server's addresses, so a sign-in here does no metadata
    // discovery. It needs a started server.
    duzudevi::AuthorizationServerMetadata serverMetadata() const
    {
        duzudevi::AuthorizationServerMetadata metadata;
        metadata.issuer = server->issuer();
        metadata.authorizationEndpoint = server->url(testsupport::FakeOAuthServer::authorizationPath);
        metadata.tokenEndpoint = server->url(testsupport::FakeOAuthServer::tokenPath);
        metadata.revocationEndpoint = server->url(testsupport::FakeOAuthServer::revocationPath);
        metadata.codeChallengeMethodsSupported = QStringList{QStringLiteral("S256")};
        return metadata;
    }

    // Works in two steps because the page's URL carries values made in the first: the random
    // state, and the challenge computed from the random verifier. The URL gets only the challenge;
    // the verifier stays in the returned object for the later code exchange. Scopes are joined by
    // a space, so read and write become "read write".
    duzudevi::PendingAuthorization pending(const QStringList& scopes) const
    {
        duzudevi::PendingAuthorization made{.url = {},
                                            .state = duzudevi::Pkce::randomURLSafeString(16),
                                            .codeVerifier = duzudevi::Pkce::randomURLSafeString(32),
                                            .registration = {clientID, std::nullopt, QStringLiteral("none"),
                                                             redirect.uri(), server->issuer(),
                                                             duzudevi::OAuthClientRegistration::Method::entered},
                                            .redirect = redirect,
                                            .discovery = {std::nullopt, serverMetadata(), resource, std::nullopt},
                                            .scopes = scopes};
        QUrl page = made.discovery.server.authorizationEndpoint;
        page.setQuery(QUrlQuery{{QStringLiteral("response_type"), QStringLiteral("code")},
                                {QStringLiteral("client_id"), clientID},
                                {QStringLiteral("redirect_uri"), redirect.uri()},
                                {QStringLiteral("state"), made.state},
                                {QStringLiteral("code_challenge"), duzudevi::Pkce::codeChallenge(made.codeVerifier)},
                                {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
                                {QStringLiteral("resource"), resource},
                                {QStringLiteral("scope"), scopes.join(u' ')}});
        made.url = page;
        return made;
    }

    // The code the consent page sends the browser back with.
    QString authorizationCode(const duzudevi::PendingAuthorization& authorization)
    {
        duzudevi::HttpRequest request;
        request.url = authorization.url;
        request.followsRedirects = false;
        const duzudevi::HttpResponse response = testsupport::runTask(client.send(request));
        // Without a location header this URL is empty, and the code returned is an empty string.
        const QUrl back(QString::fromUtf8(response.header("location").value_or(QByteArray())));
        return QUrlQuery(back).queryItemValue(QStringLiteral("code"));
    }

    duzudevi::OAuthTokens signIn(const QStringList& scopes = {QStringLiteral("read"), QStringLiteral("write")})
    {
        // The same object serves both steps, since the exchange must present the verifier whose
        // challenge went into the page's URL.
        const duzudevi::PendingAuthorization authorization = pending(scopes);
        const QString code = authorizationCode(authorization);
        return testsupport::runTask(duzudevi::MCPOAuth::exchangeCode(code, authorization, &client, {}, clock));
    }

    // Counts the forms the server holds for its token path; comparing the count before and after a
    // step shows whether that step asked for tokens.
    qsizetype tokenRequests() const { return server->forms(testsupport::FakeOAuthServer::tokenPath).size(); }

    // Nothing has to listen on this port, because authorizationCode() reads the redirect without
    // following it.
    const duzudevi::OAuthRedirect redirect = duzudevi::OAuthRedirect::loopback(42813);
    duzudevi::Date now = duzudevi::Date::fromUnixSeconds(1'900'000'000);
    // Reads now at each call, so a test moves time by assigning to now, even after the clock has
    // been handed on.
    const duzudevi::MCPOAuthClock clock = [this] { return now; };
    std::unique_ptr<testsupport::FakeOAuthServer> server;
    std::optional<testsupport::ScopedCertificateTrust> trust;
    std::shared_ptr<testsupport::InMemoryKeychainBackend> keychain
        = std::make_shared<testsupport::InMemoryKeychainBackend>();
    std::shared_ptr<duzudevi::KeychainBackend> previousKeychain;
    duzudevi::HttpClient client;
};
