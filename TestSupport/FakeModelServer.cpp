/*
 * Plays scripted HTTP answers chosen by method and path. A test queues answers for a route or sets
 * a standing one; handle() takes the front of the queue, then falls back on the standing answer,
 * and otherwise notes the request as unexpected and answers 599. An answer is either one handler
 * or a list of timed steps, and play() picks between them, sending steps one after another from
 * timers, which needs a running event loop. The event builders make complete answers in three
 * provider formats, and eventStreamBody() turns them into the bytes of a body for a test to
 * script.
 */
#include "FakeModelServer.h"

#include "Json/Json.h"

#include <QTimer>

namespace testsupport {

namespace {

using duzudevi::AIProviderRequestFormat;
using duzudevi::Json;

// The key both the scripting methods and handle() use, such as "POST /v1/messages". The match is
// exact, including letter case.
QString routeKey(const QByteArray& method, const QString& path)
{
    return QString::fromLatin1(method) + u' ' + path;
}

QByteArray compact(const Json& value)
{
    return QByteArray::fromStdString(value.dump());
}

// The name goes on the event line, while the data repeats it as "type". Nothing checks that the
// two agree, so change them together.
ServerSentEvent named(const char* name, const Json& data)
{
    return ServerSentEvent{QByteArray(name), compact(data)};
}

ServerSentEvent unnamed(const Json& data)
{
    return ServerSentEvent{std::nullopt, compact(data)};
}

// The whole text travels in a single delta between the start and stop of block 0, which itself
// starts empty. The stop reason stays null until message_delta. Output usage there is cumulative,
// so the answer counts 5 output tokens and not 1 + 5.
QList<ServerSentEvent> anthropicTextEvents(const std::string& text)
{
    return {
        named("message_start", {{"type", "message_start"},
                                {"message", {{"id", "msg_1"}, {"type", "message"}, {"role", "assistant"}, {"model", "m"},
                                             {"content", Json::array()}, {"stop_reason", nullptr},
                                             {"usage", {{"input_tokens", 10}, {"output_tokens", 1}}}}}}),
        named("content_block_start", {{"type", "content_block_start"}, {"index", 0},
                                      {"content_block", {{"type", "text"}, {"text", ""}}}}),
        named("content_block_delta", {{"type", "content_block_delta"}, {"index", 0},
                                      {"delta", {{"type", "text_delta"}, {"text", text}}}}),
        named("content_block_stop", {{"type", "content_block_stop"}, {"index", 0}}),
        named("message_delta", {{"type", "message_delta"}, {"delta", {{"stop_reason", "end_turn"}}},
                                {"usage", {{"output_tokens", 5}}}}),
        named("message_stop", {{"type", "message_stop"}}),
    };
}

QList<ServerSentEvent> chatCompletionsTextEvents(const std::string& text)
{
    // The fields that the chunks of one answer share; each chunk below starts as a copy and adds
    // its own choices.
    const Json head{{"id", "gen-1"}, {"object", "chat.completion.chunk"}, {"created", 1}, {"model", "m1"}};
    Json first = head;
    first["choices"] = Json::array({{{"index", 0}, {"delta", {{"role", "assistant"}, {"content", text}}},
                                     {"finish_reason", nullptr}}});
    Json last = head;
    last["choices"] = Json::array({{{"index", 0}, {"delta", Json::object()}, {"finish_reason", "stop"}}});
    // The usage chunk comes after the finish reason and has an empty choices array, so a client
    // has to cope with a chunk that has no first choice.
    Json usage = head;
    usage["choices"] = Json::array();
    usage["usage"] = {{"prompt_tokens", 10}, {"completion_tokens", 5}};
    // The end marker is bare text and not JSON. Passing it through unnamed() would put it in
    // quotes.
    return {unnamed(first), unnamed(last), unnamed(usage), ServerSentEvent{std::nullopt, "[DONE]"}};
}

QList<ServerSentEvent> responsesTextEvents(const std::string& text)
{
    // The finished item repeats the text already sent as a delta, so a client that appends both
    // would show it twice. The completed response below has an empty output, which leaves the
    // earlier events as the only source of the text.
    const Json message{{"type", "message"}, {"id", "msg_1"}, {"role", "assistant"}, {"status", "completed"},
                       {"content", Json::array({{{"type", "output_text"}, {"text", text}, {"annotations", Json::array()}}})}};
    return {
        named("response.created", {{"type", "response.created"},
                                   {"response", {{"id", "resp_1"}, {"status", "in_progress"}, {"output", Json::array()}}}}),
        named("response.output_item.added",
              {{"type", "response.output_item.added"}, {"output_index", 0},
               {"item", {{"type", "message"}, {"id", "msg_1"}, {"role", "assistant"}, {"content", Json::array()}}}}),
        named("response.output_text.delta", {{"type", "response.output_text.delta"}, {"output_index", 0},
                                             {"content_index", 0}, {"delta", text}}),
        named("response.output_item.done", {{"type", "response.output_item.done"}, {"output_index", 0}, {"item", message}}),
        named("response.completed",
              {{"type", "response.completed"},
               {"response", {{"id", "resp_1"}, {"status", "completed"}, {"model", "m"}, {"output", Json::array()},
                             {"usage", {{"input_tokens", 10}, {"output_tokens", 5}}}}}}),
    };
}

// The block opens with an empty input object, and the arguments follow as a string inside the
// delta: {"a":1} goes out as "partial_json":"{\"a\":1}". The client has to gather that string and
// parse it once the block stops. The stop reason "tool_use" marks the turn as waiting for a tool
// result.
QList<ServerSentEvent> anthropicToolCallEvents(const std::string& callID, const std::string& name,
                                               const std::string& arguments)
{
    return {
        named("message_start", {{"type", "message_start"},
                                {"message", {{"id", "msg_2"}, {"type", "message"}, {"role", "assistant"}, {"model", "m"},
                                             {"content", Json::array()}, {"stop_reason", nullptr},
                                             {"usage", {{"input_tokens", 10}, {"output_tokens", 1}}}}}}),
        named("content_block_start",
              {{"type", "content_block_start"}, {"index", 0},
               {"content_block", {{"type", "tool_use"}, {"id", callID}, {"name", name}, {"input", Json::object()}}}}),
        named("content_block_delta", {{"type", "content_block_delta"}, {"index", 0},
                                      {"delta", {{"type", "input_json_delta"}, {"partial_json", arguments}}}}),
        named("content_block_stop", {{"type", "content_block_stop"}, {"index", 0}}),
        named("message_delta", {{"type", "message_delta"}, {"delta", {{"stop_reason", "tool_use"}}},
                                {"usage", {{"output_tokens", 7}}}}),
        named("message_stop", {{"type", "message_stop"}}),
    };
}

QList<ServerSentEvent> chatCompletionsToolCallEvents(const std::string& callID, const std::string& name,
                                                     const std::string& arguments)
{
    const Json head{{"id", "gen-2"}, {"object", "chat.completion.chunk"}, {"created", 1}, {"model", "m1"}};
    Json first = head;
    // The id, the name and the complete arguments come in one piece, with the arguments as a JSON
    // string and not as an object. The index is what ties pieces of the same call together in this
    // format.
    const Json call{{"index", 0}, {"id", callID}, {"type", "function"},
                    {"function", {{"name", name}, {"arguments", arguments}}}};
    first["choices"] = Json::array({{{"index", 0},
                                     {"delta", {{"role", "assistant"}, {"tool_calls", Json::array({call})}}},
                                     {"finish_reason", nullptr}}});
    Json last = head;
    last["choices"] = Json::array({{{"index", 0}, {"delta", Json::object()}, {"finish_reason", "tool_calls"}}});
    Json usage = head;
    usage["choices"] = Json::array();
    usage["usage"] = {{"prompt_tokens", 10}, {"completion_tokens", 7}};
    return {unnamed(first), unnamed(last), unnamed(usage), ServerSentEvent{std::nullopt, "[DONE]"}};
}

QList<ServerSentEvent> responsesToolCallEvents(const std::string& callID, const std::string& name,
                                               const std::string& arguments)
{
    // Two identifiers are in play: "fc_1" names the output item, and the delta refers to it by
    // that, while call_id carries the caller's callID, which a tool result has to quote. The
    // arguments are empty here, arrive in the delta, and stand complete in the done item.
    const Json added{{"type", "function_call"}, {"id", "fc_1"}, {"call_id", callID}, {"name", name},
                     {"arguments", ""}, {"status", "in_progress"}};
    Json done = added;
    done["arguments"] = arguments;
    done["status"] = "completed";
    return {
        named("response.created", {{"type", "response.created"},
                                   {"response", {{"id", "resp_2"}, {"status", "in_progress"}, {"output", Json::array()}}}}),
        named("response.output_item.added", {{"type", "response.output_item.added"}, {"output_index", 0}, {"item", added}}),
        named("response.function_call_arguments.delta",
              {{"type", "response.function_call_arguments.delta"}, {"output_index", 0}, {"item_id", "fc_1"},
               {"delta", arguments}}),
        named("response.output_item.done", {{"type", "response.output_item.done"}, {"output_index", 0}, {"item", done}}),
        named("response.completed",
              {{"type", "response.completed"},
               {"response", {{"id", "resp_2"}, {"status", "completed"}, {"model", "m"}, {"output", Json::array()},
                             {"usage", {{"input_tokens", 10}, {"output_tokens", 7}}}}}}),
    };
}

// Sends the steps from index on, each after its delay, then ends or cuts the stream.
void playSteps(std::shared_ptr<HttpResponder> responder, QList<ScriptedAnswer::Step> steps, qsizetype index,
               std::optional<int> dropAfter)
{
    // Tested before the normal end, so a limit equal to the number of steps still cuts the stream:
    // with 3 steps and a limit of 3, all three go out and the final chunk does not. With 5 steps
    // and a limit of 2, steps 0 and 1 are sent. A limit above the number of steps has no effect.
    if (dropAfter && index >= *dropAfter) {
        responder->abort();
        return;
    }
    if (index >= steps.size()) {
        responder->endStream();
        return;
    }
    // Even a zero delay goes through the event loop, so steps are sent in separate passes and a
    // long list does not deepen the call stack. The lambda's copies keep the responder and the
    // steps alive until the timer fires.
    QTimer::singleShot(steps[index].delayBefore, [responder, steps, index, dropAfter] {
        // The client may have hung up during the delay. The remaining steps are then dropped, with
        // no end or abort.
        if (!responder->isConnected())
            return;
        responder->sendChunk(steps[index].bytes);
        playSteps(responder, steps, index + 1, dropAfter);
    });
}

} // namespace

ScriptedAnswer ScriptedAnswer::whole(int status, const QByteArray& body, const Headers& headers)
{
    ScriptedAnswer answer;
    // Status, body and headers are captured by value, so the answer does not depend on the
    // caller's variables and can be played repeatedly.
    answer.m_play = [status, body, headers](const HttpRequest&, std::shared_ptr<HttpResponder> responder) {
        responder->respond(status, body, headers);
    };
    return answer;
}

ScriptedAnswer ScriptedAnswer::json(int status, const QByteArray& body, const Headers& headers)
{
    ScriptedAnswer answer;
    answer.m_play = [status, body, headers](const HttpRequest&, std::shared_ptr<HttpResponder> responder) {
        responder->respondJson(status, body, headers);
    };
    return answer;
}

ScriptedAnswer ScriptedAnswer::stream(QList<Step> steps, const Headers& headers, int status)
{
    ScriptedAnswer answer;
    // Streams leave m_play empty. This flag keeps play() from calling it, which would throw
    // std::bad_function_call.
    answer.m_isStream = true;
    answer.m_steps = std::move(steps);
    answer.m_headers = headers;
    answer.m_status = status;
    return answer;
}

ScriptedAnswer ScriptedAnswer::streamInChunks(const QByteArray& body, qsizetype chunkSize,
                                              std::chrono::milliseconds delay, const Headers& headers)
{
    QList<Step> steps;
    // A body of 10 bytes with a chunk size of 4 gives offsets 0, 4 and 8, hence chunks of 4, 4 and
    // 2 bytes. The size must be positive, or the loop would not reach the end. Cuts fall at byte
    // counts, so they can split an event, a line end or a UTF-8 character. An empty body gives no
    // steps, just headers and the end.
    for (qsizetype offset = 0; offset < body.size(); offset += chunkSize)
        steps.append(Step{body.mid(offset, chunkSize), delay});
    return stream(std::move(steps), headers);
}

ScriptedAnswer ScriptedAnswer::stall(bool afterHeaders)
{
    ScriptedAnswer answer;
    // Nothing is scheduled after this handler returns, so waiting brings the client no further
    // data.
    answer.m_play = [afterHeaders](const HttpRequest&, std::shared_ptr<HttpResponder> responder) {
        if (afterHeaders)
            responder->beginStream(200, eventStreamHeaders());
    };
    return answer;
}

ScriptedAnswer ScriptedAnswer::closeWithoutResponse()
{
    ScriptedAnswer answer;
    answer.m_play = [](const HttpRequest&, std::shared_ptr<HttpResponder> responder) { responder->abort(); };
    return answer;
}

ScriptedAnswer ScriptedAnswer::computed(LoopbackHttpServer::Handler handler)
{
    ScriptedAnswer answer;
    // The handler takes over the whole answer, including ending it, and must not be empty, since
    // play() calls it unchecked.
    answer.m_play = std::move(handler);
    return answer;
}

ScriptedAnswer& ScriptedAnswer::droppedAfter(int steps)
{
    // Only playSteps() reads this, so it changes nothing on answers that are not streams. The
    // returned reference lets the call be chained onto stream() inside an argument to script().
    m_dropAfter = steps;
    return *this;
}

ScriptedAnswer::Headers ScriptedAnswer::eventStreamHeaders()
{
    return {{"Content-Type", "text/event-stream"}, {"Cache-Control", "no-cache"}};
}

// Const because a standing answer is played again for later requests. The position in the stream
// lives in the index argument of playSteps(), so each play starts at step 0 and overlapping plays
// do not disturb each other.
void ScriptedAnswer::play(const HttpRequest& request, std::shared_ptr<HttpResponder> responder) const
{
    if (!m_isStream) {
        m_play(request, std::move(responder));
        return;
    }
    responder->beginStream(m_status, m_headers);
    // The steps are passed by value because the timers can outlast this object: handle() plays a
    // queued answer from a local variable that is gone once it returns.
    playSteps(std::move(responder), m_steps, 0, m_dropAfter);
}

FakeModelServer::FakeModelServer(QObject* parent)
    : LoopbackHttpServer(parent)
{
}

FakeModelServer::FakeModelServer(quint16 port, QObject* parent)
    : LoopbackHttpServer(port, parent)
{
}

QString FakeModelServer::baseURL(const QString& prefix) const
{
    return url(prefix).toString();
}

QString FakeModelServer::endpointPath(AIProviderRequestFormat format)
{
    switch (format) {
    case AIProviderRequestFormat::anthropicMessages: return QStringLiteral("/messages");
    case AIProviderRequestFormat::openAIChatCompletions: return QStringLiteral("/chat/completions");
    case AIProviderRequestFormat::openAIResponses: return QStringLiteral("/responses");
    }
    // Reached only by a value outside the listed cases. Leaving out a default label lets compilers
    // that check enum switches point to a format added later.
    return {};
}

QString FakeModelServer::route(AIProviderRequestFormat format, const QString& prefix)
{
    // With the default prefix, the Anthropic format gives "/v1/messages". The result is what
    // script() and setStandingAnswer() take as their path.
    return prefix + endpointPath(format);
}

void FakeModelServer::script(const QString& path, ScriptedAnswer answer, const QByteArray& method)
{
    // The route comes into being on first use. Repeated calls for one path line up and are played
    // in the order they were made.
    m_routes[routeKey(method, path)].queue.push_back(std::move(answer));
}

void FakeModelServer::setStandingAnswer(const QString& path, ScriptedAnswer answer, const QByteArray& method)
{
    // Replaces an earlier standing answer and leaves the queue alone, which still goes first.
    m_routes[routeKey(method, path)].standing = std::move(answer);
}

qsizetype FakeModelServer::pendingAnswers() const
{
    qsizetype pending = 0;
    // Standing answers are not counted, since they are never used up. A test can thus expect zero
    // once its script has been played through.
    for (const Route& route : m_routes)
        pending += qsizetype(route.queue.size());
    return pending;
}

void FakeModelServer::handle(const HttpRequest& request, std::shared_ptr<HttpResponder> responder)
{
    const auto found = m_routes.find(routeKey(request.method, request.path));
    if (found != m_routes.end() && !found->queue.empty()) {
        // Taken off the queue before it is played, so a computed answer may script further answers
        // for the same route while it runs.
        const ScriptedAnswer answer = std::move(found->queue.front());
        found->queue.pop_front();
        answer.play(request, std::move(responder));
        return;
    }
    if (found != m_routes.end() && found->standing) {
        // Played in place and kept, so it answers every request that finds the queue empty.
        found->standing->play(request, std::move(responder));
        return;
    }
    // Reached for an unknown route and also for a known one whose queue has run out with no
    // standing answer. The body names the method and path, which shows in the client's error what
    // the test did not script.
    m_unexpected.append(request);
    responder->respond(599, "no scripted answer for " + request.method + ' ' + request.path.toUtf8());
}

QByteArray FakeModelServer::eventStreamBody(const QList<ServerSentEvent>& events, bool crlf)
{
    const QByteArray lineEnd = crlf ? "\r\n" : "\n";
    QByteArray body;
    for (const ServerSentEvent& event : events) {
        if (event.name)
            body += "event: " + *event.name + lineEnd;
        // The first line end closes the data line and the second makes the blank line on which a
        // client delivers the event. Name "a" with data "{}" gives "event: a\ndata: {}\n\n". The
        // data is written as one line and must hold no line breaks, which compact JSON satisfies.
        body += "data: " + event.data + lineEnd + lineEnd;
    }
    return body;
}

QList<ServerSentEvent> FakeModelServer::textAnswerEvents(AIProviderRequestFormat format, const QString& text)
{
    const std::string utf8 = text.toStdString();
    switch (format) {
    case AIProviderRequestFormat::anthropicMessages: return anthropicTextEvents(utf8);
    case AIProviderRequestFormat::openAIChatCompletions: return chatCompletionsTextEvents(utf8);
    case AIProviderRequestFormat::openAIResponses: return responsesTextEvents(utf8);
    }
    return {};
}

QList<ServerSentEvent> FakeModelServer::toolCallAnswerEvents(AIProviderRequestFormat format, const QString& callID,
                                                             const QString& toolName, const QByteArray& arguments)
{
    const std::string id = callID.toStdString();
    const std::string name = toolName.toStdString();
    // Passed on as text and not parsed, so incomplete or malformed arguments reach the client as
    // given. They must be valid UTF-8, because dump() throws on other bytes.
    const std::string json = arguments.toStdString();
    switch (format) {
    case AIProviderRequestFormat::anthropicMessages: return anthropicToolCallEvents(id, name, json);
    case AIProviderRequestFormat::openAIChatCompletions: return chatCompletionsToolCallEvents(id, name, json);
    case AIProviderRequestFormat::openAIResponses: return responsesToolCallEvents(id, name, json);
    }
    return {};
}

} // namespace testsupport
