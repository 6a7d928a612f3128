#pragma once

#include "LoopbackHttpServer.h"

#include "Providers/AIProviderRequestFormat.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>

namespace testsupport {

// One event of a server-sent event body: an optional name and the data.
struct ServerSentEvent {
    std::optional<QByteArray> name;
    QByteArray data;
};

// One answer the fake model server plays for a request.
class ScriptedAnswer {
public:
    using Headers = HttpResponder::Headers;

    // One chunk of a streamed body, sent after its delay.
    struct Step {
        QByteArray bytes;
        std::chrono::milliseconds delayBefore{0};
    };

    // The whole body at once, with Content-Length.
    static ScriptedAnswer whole(int status, const QByteArray& body, const Headers& headers = {});
    static ScriptedAnswer json(int status, const QByteArray& body, const Headers& headers = {});
    // A chunked body, one chunk per step, ended with the final chunk.
    static ScriptedAnswer stream(QList<Step> steps, const Headers& headers = eventStreamHeaders(), int status = 200);
    // The body cut into chunks of the given size (1 gives one byte a chunk),
    // each sent after the delay.
    static ScriptedAnswer streamInChunks(const QByteArray& body, qsizetype chunkSize,
                                         std::chrono::milliseconds delay = {},
                                         const Headers& headers = eventStreamHeaders());
    // Nothing at all (or only the status line and headers of a stream), with
    // the connection left open.
    static ScriptedAnswer stall(bool afterHeaders = false);
    // Reads the request and closes the connection without a byte of answer.
    static ScriptedAnswer closeWithoutResponse();
    // Any answer, made from the recorded request.
    static ScriptedAnswer computed(LoopbackHttpServer::Handler handler);

    // For streams: the connection is cut after that many steps, without the final chunk.
    ScriptedAnswer& droppedAfter(int steps);

    static Headers eventStreamHeaders();

    void play(const HttpRequest& request, std::shared_ptr<HttpResponder> responder) const;

private:
    LoopbackHttpServer::Handler m_play;
    QList<Step> m_steps;
    Headers m_headers;
    int m_status = 200;
    std::optional<int> m_dropAfter;
    bool m_isStream = false;
};

// A model provider on 127.0.0.1 for the agent loop's tests: it records every
// request and plays scripted answers per route, in order, for the three wire
// formats and the ChatGPT backend's codex endpoint. A route may also have a
// standing answer for when its queue is empty. A request no script expects
// gets status 599 and is listed in unexpectedRequests().
class FakeModelServer : public LoopbackHttpServer {
    Q_OBJECT

public:
    // Base URL prefixes: requests go to the prefix followed by the format's path.
    static inline const QString apiPrefix = QStringLiteral("/v1");
    static inline const QString codexPrefix = QStringLiteral("/backend-api/codex");

    explicit FakeModelServer(QObject* parent = nullptr);
    // On a given port, for a server that comes up only after a client met a refused connection.
    explicit FakeModelServer(quint16 port, QObject* parent = nullptr);

    // "http://127.0.0.1:<port>" and the prefix.
    QString baseURL(const QString& prefix = apiPrefix) const;
    // The path the format's requests go to below a base URL.
    static QString endpointPath(duzudevi::AIProviderRequestFormat format);
    // The prefix followed by the format's path.
    static QString route(duzudevi::AIProviderRequestFormat format, const QString& prefix = apiPrefix);

    void script(const QString& path, ScriptedAnswer answer, const QByteArray& method = "POST");
    void setStandingAnswer(const QString& path, ScriptedAnswer answer, const QByteArray& method = "POST");

    QList<HttpRequest> unexpectedRequests() const { return m_unexpected; }
    // Scripted answers not yet played.
    qsizetype pendingAnswers() const;

    // A body of events, each ended by a blank line; crlf uses CR LF line ends.
    static QByteArray eventStreamBody(const QList<ServerSentEvent>& events, bool crlf = false);
    // A short complete answer of plain text in the format's stream.
    static QList<ServerSentEvent> textAnswerEvents(duzudevi::AIProviderRequestFormat format, const QString& text);
    // A complete answer in the format's stream that asks for one tool call
    // with the given JSON arguments, and nothing else.
    static QList<ServerSentEvent> toolCallAnswerEvents(duzudevi::AIProviderRequestFormat format, const QString& callID,
                                                       const QString& toolName, const QByteArray& arguments);

protected:
    void handle(const HttpRequest& request, std::shared_ptr<HttpResponder> responder) override;

private:
    struct Route {
        std::deque<ScriptedAnswer> queue;
        std::optional<ScriptedAnswer> standing;
    };

    QHash<QString, Route> m_routes; // "METHOD path"
    QList<HttpRequest> m_unexpected;
};

} // namespace testsupport
