/*
 * Plays a build machine over HTTP: handle() checks the bearer token, picks the route, and answers
 * from that route's queue or, when the queue is empty, with a standing answer. Event streams take
 * a path of their own through answerEvents(), which can refuse, end, cut or hold a connection.
 * Held connections stay in a list that sendToHeld() writes to. The request lists are filtered from
 * what the base class recorded.
 */
#include "FakeBuildMachine.h"

#include "Json/JsonText.h"

#include <QTimer>
#include <QtEndian>

namespace testsupport {

namespace {

// Leaves the stream open: the caller decides whether it is then ended, cut or held.
void streamChunks(HttpResponder& responder, const FakeBuildMachine::EventConnection& connection)
{
    responder.beginStream(200, {{"Content-Type", "text/event-stream"}});
    for (const QByteArray& chunk : connection.chunks)
        responder.sendChunk(chunk);
}

} // namespace

FakeBuildMachine::FakeBuildMachine(QObject* parent)
    : LoopbackHttpServer(parent)
{
}

QString FakeBuildMachine::apiUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QByteArray FakeBuildMachine::event(const QByteArray& name, const QByteArray& data, std::optional<int> id)
{
    // event("stdout", "hi", 3) gives "id: 3\nevent: stdout\ndata: hi\n\n"; the blank line is what
    // ends an event. The data must be a single line, as the "data:" prefix is put only before its
    // start.
    QByteArray lines;
    if (id)
        lines += "id: " + QByteArray::number(*id) + "\n";
    return lines + "event: " + name + "\ndata: " + data + "\n\n";
}

QList<HttpRequest> FakeBuildMachine::eventRequests() const
{
    QList<HttpRequest> found;
    for (const HttpRequest& request : requests())
        if (request.path.endsWith(u"/events"))
            found.append(request);
    return found;
}

QList<HttpRequest> FakeBuildMachine::cancels() const
{
    QList<HttpRequest> found;
    for (const HttpRequest& request : requests())
        if (request.path.endsWith(u"/cancel"))
            found.append(request);
    return found;
}

FakeBuildMachine::SyncBody FakeBuildMachine::parseSync(const QByteArray& body)
{
    SyncBody parsed;
    // Too short for the length field, so the result stays empty.
    if (body.size() < 4)
        return parsed;
    // The body is a 4-byte big-endian manifest length, the JSON manifest, then the payloads back
    // to back in manifest order. With a length of 20 the manifest fills bytes 4 to 23; payloads of
    // 3 and 5 bytes then start at 24 and 27.
    const quint32 length = qFromBigEndian<quint32>(body.constData());
    parsed.manifest = duzudevi::JsonText::parse(body.mid(4, qsizetype(length)));
    qsizetype offset = 4 + qsizetype(length);
    for (const duzudevi::Json& payload : parsed.manifest["payloads"]) {
        const qsizetype size = payload["length"].get<qsizetype>();
        parsed.payloads.insert(QString::fromStdString(payload["path"].get<std::string>()), body.mid(offset, size));
        offset += size;
    }
    return parsed;
}

void FakeBuildMachine::send(const std::shared_ptr<HttpResponder>& responder, QList<Answer>& queue, const Answer& standing)
{
    // Taking the answer out of the queue uses it up, so each scripted answer serves one request.
    const Answer answer = queue.isEmpty() ? standing : queue.takeFirst();
    responder->respond(answer.status, answer.body, {{"Content-Type", "application/json"}});
}

void FakeBuildMachine::handle(const HttpRequest& request, std::shared_ptr<HttpResponder> responder)
{
    // Checked before any route, so a request with a wrong token uses up no scripted answer and
    // does not reach the sync observer.
    if (request.header("authorization") != "Bearer " + token.toUtf8()) {
        responder->respond(401, R"({"error":"bad token"})");
        return;
    }
    if (request.method == "POST" && request.path == u"/sync") {
        if (m_syncObserver)
            m_syncObserver();
        return send(responder, m_syncAnswers, {200, R"({"ok":true})"});
    }
    if (request.method == "POST" && request.path == u"/xcode")
        return send(responder, m_xcodeAnswers, {200, "{}"});
    if (request.method == "POST" && request.path == u"/exec") {
        // Counts scripted starts too: after one scripted answer, the first standing one names
        // "exec-2".
        ++m_execs;
        return send(responder, m_execAnswers, {200, QByteArray(R"({"execId":"exec-)") + QByteArray::number(m_execs) + "\"}"});
    }
    if (request.method == "GET" && request.path.endsWith(u"/events"))
        return answerEvents(responder);
    if (request.method == "POST" && request.path.endsWith(u"/cancel"))
        return responder->respond(200, "{}");
    responder->respond(404, "{}");
}

void FakeBuildMachine::sendToHeld(const QByteArray& chunk)
{
    for (const std::shared_ptr<HttpResponder>& responder : m_held)
        responder->sendChunk(chunk);
}

void FakeBuildMachine::answerEvents(std::shared_ptr<HttpResponder> responder)
{
    const EventConnection connection = m_eventConnections.isEmpty()
        ? EventConnection{200, {event("stdout", "Build succeeded"), event("exitCode", "0")}}
        : m_eventConnections.takeFirst();
    // A refused connection sends none of its chunks, and its cut and hold flags have no effect.
    if (connection.status != 200) {
        responder->respond(connection.status, {});
        return;
    }
    if (connection.cut) {
        // Qt reads an answer that is there before it has finished sending
        // the request without marking the connection as being read from; a
        // close then makes it send the request again on its own, and that
        // copy would take the next answer queued here. So a cut answer comes
        // a little later, once the request is out.
        QTimer::singleShot(std::chrono::milliseconds(20), this, [responder, connection] {
            streamChunks(*responder, connection);
            responder->cut();
        });
        return;
    }
    streamChunks(*responder, connection);
    // The list's shared pointer keeps the responder alive after this call, for sendToHeld() to
    // use. Cut connections have returned above, so cut wins over hold.
    if (connection.hold)
        m_held.append(responder);
    else
        responder->endStream();
}

} // namespace testsupport
