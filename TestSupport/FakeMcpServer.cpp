/*
 * Answers JSON-RPC messages posted over TLS with scripts picked by method name. The two factories
 * make a certificate and pass its listener to the private constructor, which routes POST, DELETE
 * and GET of the MCP path. A POST is parsed into a Call, appended to the log that calls() copies,
 * and then handed to the script for its method or given a default answer. The lookup happens on
 * arrival, so a script has to be registered before its request comes in. The static helpers use no
 * server state: some build messages or events, others write to the responder they are given.
 */
#include "FakeMcpServer.h"

#include "SelfSignedCertificate.h"

#include <QSslServer>

namespace testsupport {

namespace {

constexpr int methodNotFound = -32601;

QByteArray messageBytes(const nlohmann::json& message)
{
    return QByteArray::fromStdString(message.dump());
}

// Parsing runs with exceptions off, so malformed text gives a discarded value that fails the
// object check just as an array does. A JSON-RPC batch is therefore turned away with nullopt too.
std::optional<FakeMcpServer::Call> callOf(const HttpRequest& request)
{
    nlohmann::json message = nlohmann::json::parse(request.body.toStdString(), nullptr, false);
    if (!message.is_object() || !message.contains("method") || !message["method"].is_string())
        return std::nullopt;
    FakeMcpServer::Call call;
    call.http = request;
    call.method = QString::fromStdString(message["method"].get<std::string>());
    // An "id" that is present but null still fills the optional, so dispatchPost() treats the
    // message as a request and not as a notification.
    if (message.contains("id"))
        call.id = message["id"];
    // Absent params become a JSON null, which a script can tell from an empty object.
    call.params = message.value("params", nlohmann::json());
    // Moved last, because the lines above still read from message.
    call.message = std::move(message);
    return call;
}

} // namespace

std::unique_ptr<FakeMcpServer> FakeMcpServer::start()
{
    const SelfSignedCertificate made = SelfSignedCertificate::forLoopback();
    return std::unique_ptr<FakeMcpServer>(
        new FakeMcpServer(made.listener(), QHostAddress(QHostAddress::LocalHost), made.certificate));
}

std::unique_ptr<FakeMcpServer> FakeMcpServer::startOn(const QHostAddress& address)
{
    const QString text = address.toString();
    const SelfSignedCertificate made = SelfSignedCertificate::make(text, {}, {text});
    // Checked before listener() is called, so a certificate that could not be made surfaces as an
    // exception with its reason.
    if (!made.unavailableReason.isEmpty())
        throw std::runtime_error(made.unavailableReason.toStdString());
    return std::unique_ptr<FakeMcpServer>(new FakeMcpServer(made.listener(), address, made.certificate));
}

FakeMcpServer::FakeMcpServer(std::unique_ptr<QTcpServer> listener, const QHostAddress& address,
                             QSslCertificate certificate)
    : LoopbackHttpServer(std::move(listener), address)
    , m_certificate(std::move(certificate))
{
    route("POST", mcpPath, [this](const HttpRequest& request, std::shared_ptr<HttpResponder> responder) {
        dispatchPost(request, std::move(responder));
    });
    route("DELETE", mcpPath, [](const HttpRequest&, std::shared_ptr<HttpResponder> responder) {
        responder->respond(200, {});
    });
    route("GET", mcpPath, [](const HttpRequest&, std::shared_ptr<HttpResponder> responder) {
        // HTTP wants a 405 to name the methods that do work, here those of the other two routes.
        responder->respond(405, "no stream here", {{"Allow", "POST, DELETE"}});
    });
}

QUrl FakeMcpServer::url(const QString& path) const
{
    // The path is filled in last, so a percent sign in it is not taken for a place marker:
    // "/a%20b" arrives unchanged.
    return QUrl(QStringLiteral("https://%1:%2%3").arg(address().toString()).arg(port()).arg(path));
}

void FakeMcpServer::onMethod(const QString& method, MethodScript script)
{
    // A second script for the same method replaces the first. A script is not used up by a call
    // and answers later ones as well.
    m_scripts.insert(method, std::move(script));
}

QList<FakeMcpServer::Call> FakeMcpServer::calls() const
{
    return m_calls;
}

QList<FakeMcpServer::Call> FakeMcpServer::calls(const QString& method) const
{
    QList<Call> matching;
    for (const Call& call : m_calls) {
        if (call.method == method)
            matching.append(call);
    }
    return matching;
}

nlohmann::json FakeMcpServer::result(const nlohmann::json& id, nlohmann::json result)
{
    return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
}

nlohmann::json FakeMcpServer::error(const nlohmann::json& id, int code, const QString& message,
                                    std::optional<nlohmann::json> data)
{
    nlohmann::json error = {{"code", code}, {"message", message.toStdString()}};
    // Without data the member is left out altogether, not sent as null.
    if (data)
        error["data"] = std::move(*data);
    return {{"jsonrpc", "2.0"}, {"id", id}, {"error", std::move(error)}};
}

QByteArray FakeMcpServer::sseEvent(const QByteArray& data, const QByteArray& name, const QByteArray& id)
{
    QByteArray event;
    if (!name.isEmpty())
        event += "event: " + name + '\n';
    if (!id.isEmpty())
        event += "id: " + id + '\n';
    // Each line of the data needs its own field, or a reader would take the rest for unknown
    // fields: "a\nb" becomes "data: a\ndata: b\n" and is joined again by the client. Empty data
    // still gives one "data: " line.
    for (const QByteArray& line : data.split('\n'))
        event += "data: " + line + '\n';
    return event + '\n';
}

QByteArray FakeMcpServer::sseEvent(const nlohmann::json& message)
{
    // dump() without an indent escapes line breaks inside strings, so a message fills exactly one
    // data line.
    return sseEvent(messageBytes(message), "message");
}

void FakeMcpServer::answerJson(HttpResponder& responder, const nlohmann::json& message,
                               const HttpResponder::Headers& headers, int status)
{
    HttpResponder::Headers all = headers;
    // Appended after the caller's headers without looking for one of the same name there.
    all.emplaceBack("Content-Type", "application/json");
    responder.respond(status, messageBytes(message), all);
}

void FakeMcpServer::answerEvents(std::shared_ptr<HttpResponder> responder, QList<QByteArray> pieces,
                                 std::chrono::milliseconds pause, bool keepOpen, const HttpResponder::Headers& headers)
{
    HttpResponder::Headers all = headers;
    all.emplaceBack("Content-Type", "text/event-stream");
    all.emplaceBack("Cache-Control", "no-cache");
    responder->beginStream(200, all);
    // The pause plays no part in this branch, and the stream is not ended here.
    if (keepOpen) {
        for (const QByteArray& piece : pieces)
            responder->sendChunk(piece);
        return;
    }
    streamChunks(std::move(responder), std::move(pieces), pause);
}

void FakeMcpServer::answerRedirect(HttpResponder& responder, int status, const QUrl& target)
{
    responder.respond(status, "redirected", {{"Location", target.toEncoded()}});
}

void FakeMcpServer::dispatchPost(const HttpRequest& request, std::shared_ptr<HttpResponder> responder)
{
    const std::optional<Call> call = callOf(request);
    if (!call) {
        responder->respond(400, "not a JSON-RPC message");
        return;
    }
    // Logged before the script runs, so a script that reads calls() finds its own call as the last
    // entry. Bodies refused above do not get into this log.
    m_calls.append(*call);
    const auto script = m_scripts.constFind(call->method);
    if (script != m_scripts.constEnd()) {
        (*script)(*call, std::move(responder));
    } else if (call->id) {
        answerJson(*responder, error(*call->id, methodNotFound, QStringLiteral("Method not found")));
    } else {
        responder->respond(202, {});
    }
}

} // namespace testsupport
