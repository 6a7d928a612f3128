#pragma once

#include "LoopbackHttpServer.h"

#include <QByteArray>
#include <QHash>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>

namespace testsupport {

// An MCP server of our own over TLS on 127.0.0.1 (or another loopback
// address), for what no real server does: each JSON-RPC method posted to its
// MCP path is answered by a script of the test's, as JSON or as a stream of
// server-sent events (slow, endless or oversized ones included), and any path
// can redirect elsewhere. Every request is recorded. A route of the test's for "POST /mcp" replaces the
// method scripts. Clients trust its certificate (made for this server)
// with ScopedCertificateTrust. It runs on the thread that made it, which
// must run an event loop.
class FakeMcpServer : public LoopbackHttpServer {
    Q_OBJECT

public:
    static inline const QString mcpPath = QStringLiteral("/mcp");

    // One JSON-RPC message posted to the MCP path.
    struct Call {
        HttpRequest http;
        nlohmann::json message;
        // Absent for a notification.
        std::optional<nlohmann::json> id;
        QString method;
        nlohmann::json params;
    };
    using MethodScript = std::function<void(const Call& call, std::shared_ptr<HttpResponder> responder)>;

    // Throws std::runtime_error when no certificate can be made.
    static std::unique_ptr<FakeMcpServer> start();
    // On another loopback address, with a certificate that names it.
    static std::unique_ptr<FakeMcpServer> startOn(const QHostAddress& address);

    const QSslCertificate& certificate() const { return m_certificate; }
    // https://<address>:<port><path>
    QUrl url(const QString& path = mcpPath) const;

    // Answers a posted request or notification with this method. A request
    // with no script gets the JSON-RPC error -32601, a notification 202, a
    // body that is no JSON-RPC message 400. Unless routed otherwise, DELETE
    // of the MCP path ends a session (200) and GET of it opens no stream (405).
    void onMethod(const QString& method, MethodScript script);
    // The messages posted to the MCP path so far, in order.
    QList<Call> calls() const;
    QList<Call> calls(const QString& method) const;

    // Answer pieces for scripts.
    static nlohmann::json result(const nlohmann::json& id, nlohmann::json result);
    static nlohmann::json error(const nlohmann::json& id, int code, const QString& message,
                                std::optional<nlohmann::json> data = std::nullopt);
    // "event: <name>\nid: <id>\ndata: <line>\n...\n\n" (name and id when given).
    static QByteArray sseEvent(const QByteArray& data, const QByteArray& name = {}, const QByteArray& id = {});
    static QByteArray sseEvent(const nlohmann::json& message);

    static void answerJson(HttpResponder& responder, const nlohmann::json& message,
                           const HttpResponder::Headers& headers = {}, int status = 200);
    // A 200 "text/event-stream" answer sending the pieces with the pause
    // before each, then ending; with keepOpen, the pieces go at once and the
    // stream stays open (the script may send more, or never end it).
    static void answerEvents(std::shared_ptr<HttpResponder> responder, QList<QByteArray> pieces,
                             std::chrono::milliseconds pause = {}, bool keepOpen = false,
                             const HttpResponder::Headers& headers = {});
    // A redirect answer with the status and "location" target.
    static void answerRedirect(HttpResponder& responder, int status, const QUrl& target);

private:
    FakeMcpServer(std::unique_ptr<QTcpServer> listener, const QHostAddress& address, QSslCertificate certificate);
    void dispatchPost(const HttpRequest& request, std::shared_ptr<HttpResponder> responder);

    QSslCertificate m_certificate;
    QHash<QString, MethodScript> m_scripts;
    QList<Call> m_calls;
};

} // namespace testsupport
