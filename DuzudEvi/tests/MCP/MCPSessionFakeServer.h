/*
 * Gives tests a fake MCP server over TLS together with the pieces to script it and to watch a real
 * MCPConnection talk to it. FakeServerTest starts the server and trusts its certificate, and
 * connect() builds a connection that shares the fixture's client and credentials. Answer scripts
 * are registered per method with onMethod() and have to be in place before the call they answer.
 * Afterwards calledMethods() and the credential counters show what happened.
 */
#pragma once

#include "FakeMcpServer.h"
#include "Foundation/HttpClient.h"
#include "MCP/MCPConnection.h"
#include "MCP/MCPCredentials.h"
#include "SelfSignedCertificate.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace mcpsession {

using WireJson = nlohmann::json;
using testsupport::FakeMcpServer;

inline const QString bearerToken = QStringLiteral("Bearer fake-secret");

// Signs with one fixed Authorization field, counting how often it is asked
// and how often it is told to renew.
class CountingCredentials final : public duzudevi::MCPCredentials {
public:
    // The value changes once refresh() has been called, even if that call reported failure, so the
    // server side can tell requests made before and after.
    QCoro::Task<duzudevi::MCPHeaderFields> headers() override
    {
        ++headerReads;
        duzudevi::MCPHeaderFields fields;
        fields[QStringLiteral("Authorization")] = renewals ? QStringLiteral("Bearer renewed") : bearerToken;
        co_return fields;
    }
    // The attempt is counted whatever the outcome; renewable alone decides whether the caller is
    // told that it worked.
    QCoro::Task<bool> refresh(std::optional<duzudevi::MCPAuthChallenge>) override
    {
        ++renewals;
        co_return renewable;
    }

    int headerReads = 0;
    int renewals = 0;
    bool renewable = false;
};

// An answer script that sends the result object as a JSON body.
inline FakeMcpServer::MethodScript answersWith(WireJson result)
{
    // The call must be a request, as its id is dereferenced; a notification has none. The result
    // is copied into the script, which can therefore be used many times.
    return [result](const FakeMcpServer::Call& call, std::shared_ptr<testsupport::HttpResponder> responder) {
        FakeMcpServer::answerJson(*responder, FakeMcpServer::result(*call.id, result));
    };
}

inline FakeMcpServer::MethodScript failsWith(int code, QString message, std::optional<WireJson> data = std::nullopt)
{
    return [code, message, data](const FakeMcpServer::Call& call, std::shared_ptr<testsupport::HttpResponder> responder) {
        FakeMcpServer::answerJson(*responder, FakeMcpServer::error(*call.id, code, message, data));
    };
}

// The newer era agreed on at once, naming the server.
inline WireJson modernDiscovery()
{
    // The braces around the single version make a JSON array. The empty object is spelled out
    // because bare braces would not produce one.
    return {{"supportedVersions", {"2026-07-28"}},
            {"capabilities", {{"tools", WireJson::object()}}},
            {"_meta", {{"io.modelcontextprotocol/serverInfo", {{"name", "fake"}, {"version", "1"}}}}}};
}

// A legacy server that hands out a session id.
inline void speakLegacy(FakeMcpServer& server, const QByteArray& sessionID = "session-42")
{
    // Discovery is refused as an unknown method, which leaves initialize as the way to open a
    // session.
    server.onMethod(QStringLiteral("server/discover"), failsWith(-32601, QStringLiteral("Method not found")));
    server.onMethod(QStringLiteral("initialize"), [sessionID](const FakeMcpServer::Call& call,
                                                              std::shared_ptr<testsupport::HttpResponder> responder) {
        testsupport::HttpResponder::Headers headers;
        // An empty id sends no header at all, giving a legacy server without sessions.
        if (!sessionID.isEmpty())
            headers.append({QByteArrayLiteral("Mcp-Session-Id"), sessionID});
        FakeMcpServer::answerJson(*responder,
                                  FakeMcpServer::result(*call.id, {{"protocolVersion", "2025-11-25"},
                                                                   {"serverInfo", {{"name", "legacy"}}},
                                                                   {"capabilities", WireJson::object()}}),
                                  headers);
    });
}

// Keeps the order of the server's record and any repeats, so a test can compare whole sequences.
inline QStringList calledMethods(const FakeMcpServer& server)
{
    QStringList methods;
    for (const FakeMcpServer::Call& call : server.calls())
        methods.append(call.method);
    return methods;
}

// A fake server over TLS that this test's clients trust, and a connection to it.
class FakeServerTest : public ::testing::Test {
protected:
    FakeServerTest()
        : server(FakeMcpServer::start())
        , trust(server->certificate())
    {
    }

    // Connections made in one test share the credentials, so their counters add up across them.
    std::unique_ptr<duzudevi::MCPConnection> connect(std::optional<duzudevi::MCPConnectionInfo> info = std::nullopt,
                                                     std::optional<QUrl> url = std::nullopt)
    {
        return std::make_unique<duzudevi::MCPConnection>(url.value_or(server->url()), credentials, client,
                                                         duzudevi::MCPTimeouts{}, info);
    }

    // Must stay declared before trust: members are initialised in this order, and trust reads the
    // certificate from the running server.
    std::unique_ptr<FakeMcpServer> server;
    testsupport::ScopedCertificateTrust trust;
    duzudevi::HttpClient client;
    std::shared_ptr<CountingCredentials> credentials = std::make_shared<CountingCredentials>();
};

} // namespace mcpsession
