/*
 * Exercises the handler that turns a provider's HTTP response into live updates and one final
 * result. The first tests drive it directly through a probe, in the order response, data,
 * completion, on a clock moved by hand, so that throttling can be checked to the millisecond.
 * Later ones send real requests over loopback through a session, mostly to a fake model server,
 * which brings in time-outs, size limits, redirects and certificates. The small builders at the
 * top compose the event streams that both groups use. The last test gives hand-made moments to the
 * metrics logger.
 */
#include "ProviderTransport/AIProviderSessionMetricsDelegate.h"
#include "ProviderTransport/ProviderDataTask.h"
#include "ProviderTransport/ProviderStreamingRequestHandler.h"
#include "ProviderTransport/ProviderURLSession.h"
#include "Json/JsonText.h"

#include "CapturingLogger.h"
#include "FakeModelServer.h"
#include "RunTask.h"
#include "TemporaryFolder.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <gtest/gtest.h>

using namespace duzudevi;
using testsupport::FakeModelServer;
using testsupport::ScriptedAnswer;
using testsupport::CapturingLogger;
using testsupport::ScopedCapturingLogger;
using testsupport::waitUntil;
using testsupport::TemporaryFolder;
using testsupport::CapturedEvent;
using namespace std::chrono_literals;

namespace {

// Builds one server-sent event. The blank line at the end is what closes an event; without it the
// next one would run into this. The dump is a single line, with line breaks inside strings
// escaped, so one "data:" line is enough.
QByteArray eventBlock(const char* name, const Json& data)
{
    return "event: " + QByteArray(name) + "\ndata: " + QByteArray::fromStdString(data.dump()) + "\n\n";
}

QByteArray messageStart()
{
    return eventBlock("message_start", {{"type", "message_start"},
                                        {"message", {{"id", "msg_1"}, {"type", "message"}, {"role", "assistant"},
                                                     {"content", Json::array()}, {"usage", {{"input_tokens", 3}}}}}});
}

// The index ties the later deltas and the stop to this block, so a test must use the same one
// throughout.
QByteArray blockStart(int index, const Json& block)
{
    return eventBlock("content_block_start", {{"type", "content_block_start"}, {"index", index}, {"content_block", block}});
}

QByteArray textDelta(int index, const std::string& text)
{
    return eventBlock("content_block_delta", {{"type", "content_block_delta"}, {"index", index},
                                              {"delta", {{"type", "text_delta"}, {"text", text}}}});
}

// The piece is a fragment of JSON text and need not be valid by itself; the pieces form the tool's
// arguments when joined in order.
QByteArray argumentsDelta(int index, const std::string& piece)
{
    return eventBlock("content_block_delta", {{"type", "content_block_delta"}, {"index", index},
                                              {"delta", {{"type", "input_json_delta"}, {"partial_json", piece}}}});
}

QByteArray blockStop(int index)
{
    return eventBlock("content_block_stop", {{"type", "content_block_stop"}, {"index", index}});
}

// Two events: the first gives the stop reason, the second ends the message. Tests of a broken
// connection leave this out.
QByteArray messageStop()
{
    return eventBlock("message_delta", {{"type", "message_delta"}, {"delta", {{"stop_reason", "end_turn"}}}})
        + eventBlock("message_stop", {{"type", "message_stop"}});
}

// A whole stream with one text block. The block starts empty and the text comes in a single delta,
// so the assembled message has it at content 0.
QByteArray anthropicText(const std::string& text)
{
    return messageStart() + blockStart(0, {{"type", "text"}, {"text", ""}}) + textDelta(0, text) + blockStop(0)
        + messageStop();
}

// One update as the handler gave it, stamped with the probe's clock so that tests can compare the
// moments.
struct Update {
    AgentStreamUpdateKind kind;
    QString text;
    std::optional<AgentToolStreamProgress> tool;
    std::chrono::milliseconds at;
};

// A handler on a clock the test moves by hand, with everything it says recorded.
class HandlerProbe {
public:
    // The callbacks hold the probe's address, so a probe has to stay where it was built.
    explicit HandlerProbe(AIProviderRequestFormat format = AIProviderRequestFormat::anthropicMessages)
        : handler(format, [this](ProviderTransferResult result) {
            // Counted, and not just stored, so that a second completion would show up.
            ++completions;
            // The parameter hides the member of the same name, hence the explicit "this".
            this->result = std::move(result);
        })
    {
        // The clock reads the field at each call, so assigning to "elapsed" is all a test does to
        // move time.
        handler.setClock([this] { return std::chrono::steady_clock::time_point(elapsed); });
        handler.onStreamUpdate = [this](AgentStreamUpdateKind kind, const QString& text,
                                        const std::optional<AgentToolStreamProgress>& tool) {
            updates.push_back({kind, text, tool, elapsed});
        };
        handler.onBytesDelivered = [this] {
            ++bytesDelivered;
            // The notice of the first bytes has to come before the updates made from those bytes.
            EXPECT_TRUE(updates.empty());
        };
    }

    // Passing no content type leaves the header out altogether, which makes the handler judge the
    // body by its first bytes. Call this before feeding data.
    void respond(int status, std::optional<QByteArray> contentType = "text/event-stream")
    {
        ProviderHttpResponse response{status, {}, QUrl("http://127.0.0.1/v1/messages")};
        if (contentType)
            response.headers.append({"Content-Type", *contentType});
        handler.didReceiveResponse(response);
    }

    // Without a chunk size the bytes go in as one piece. Otherwise they are cut up and the last
    // piece is shorter: 10 bytes in chunks of 4 arrive as 4, 4 and 2.
    void feed(const QByteArray& bytes, qsizetype chunkSize = 0)
    {
        if (chunkSize <= 0) {
            handler.didReceiveData(bytes);
            return;
        }
        for (qsizetype offset = 0; offset < bytes.size(); offset += chunkSize)
            handler.didReceiveData(bytes.mid(offset, chunkSize));
    }

    std::vector<QString> texts(AgentStreamUpdateKind kind) const
    {
        std::vector<QString> matching;
        for (const Update& update : updates) {
            if (update.kind == kind)
                matching.push_back(update.text);
        }
        return matching;
    }

    std::chrono::milliseconds elapsed{0};
    std::vector<Update> updates;
    int bytesDelivered = 0;
    int completions = 0;
    std::optional<ProviderTransferResult> result;
    // Declared last so that it is built after the fields its callbacks write to, and destroyed
    // before them.
    ProviderStreamingRequestHandler handler;
};

// Reads the text of the first block from an assembled message. A missing member throws, which
// fails the test instead of comparing an empty text.
QString assembledText(const QByteArray& body)
{
    return QString::fromStdString(JsonText::parse(body).at("content").at(0).at("text").get<std::string>());
}

} // namespace

TEST(StreamingRequestHandler, BodyKindFollowsStatusContentTypeAndSniff)
{
    // Most rows share this stream, so that a different outcome can come from the status and the
    // header alone.
    const QByteArray stream = anthropicText("Hello");
    struct Case {
        int status;
        std::optional<QByteArray> contentType;
        QByteArray body;
        bool decodedAsStream;
    };
    // An event-stream type is recognised in capitals, with parameters and with white space around
    // it. JSON and HTML types are believed even though the body looks like a stream. With no type,
    // or with "text/plain", the body's start decides, past blank lines and a comment line. Error
    // statuses keep the body raw even under an event-stream type.
    const std::vector<Case> cases = {
        {200, "TEXT/EVENT-STREAM; charset=utf-8", stream, true},
        {200, " \ttext/event-stream\t", stream, true},
        {200, "application/json", stream, false},
        {200, "application/vnd.api+JSON", stream, false},
        {200, "text/html; charset=utf-8", stream, false},
        {200, std::nullopt, "\n\r\n" + stream, true},
        {200, "text/plain", ": keep-alive\n\n" + stream, true},
        {200, std::nullopt, R"({"id":"msg_1","content":[]})", false},
        {429, "text/event-stream", stream, false},
        {500, "text/event-stream", stream, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.contentType.value_or("<none>").toStdString() + " " + std::to_string(test.status));
        HandlerProbe probe;
        probe.respond(test.status, test.contentType);
        // Single bytes force the decision to be made across many chunks, when the start of the
        // body is not yet complete.
        probe.feed(test.body, 1);
        probe.handler.didComplete(std::nullopt);
        ASSERT_EQ(probe.completions, 1);
        ASSERT_TRUE(probe.result->body);
        EXPECT_FALSE(probe.result->failure);
        // A decoded stream ends as the assembled message in JSON. A body that is not decoded must
        // come back byte for byte, with no live updates.
        if (test.decodedAsStream) {
            EXPECT_EQ(assembledText(*probe.result->body), "Hello");
            EXPECT_EQ(probe.texts(AgentStreamUpdateKind::response), std::vector<QString>{"Hello"});
        } else {
            EXPECT_EQ(*probe.result->body, test.body);
            EXPECT_TRUE(probe.updates.empty());
        }
        EXPECT_EQ(probe.result->response->statusCode, test.status);
    }
}

TEST(StreamingRequestHandler, AnUndecidedBodyEndsAsARawBody)
{
    // None of these bodies settles what it is: white space alone, the beginning of "data", and a
    // field name without its colon. The bytes held back while waiting must still be handed over at
    // completion.
    for (const QByteArray& body : {QByteArray(" \n\t"), QByteArray("da"), QByteArray("retry")}) {
        HandlerProbe probe;
        probe.respond(200, std::nullopt);
        probe.feed(body, 1);
        probe.handler.didComplete(std::nullopt);
        EXPECT_EQ(probe.result->body, body);
        EXPECT_FALSE(probe.result->failure);
    }
}

TEST(StreamingRequestHandler, BytesDeliveredIsSaidOnceOnTheFirstNonEmptyChunk)
{
    HandlerProbe probe;
    // An error status with a JSON body shows that the notice does not depend on the body being a
    // stream.
    probe.respond(503, "application/json");
    // An empty chunk is not a delivery and must not use up the single notice.
    probe.feed(QByteArray());
    EXPECT_EQ(probe.bytesDelivered, 0);
    // Cut into chunks of 4, so a notice given for each chunk would be counted several times.
    probe.feed(R"({"error":{"message":"busy"}})", 4);
    probe.handler.didComplete(std::nullopt);
    EXPECT_EQ(probe.bytesDelivered, 1);
    EXPECT_TRUE(probe.result->deliveredBytes);
    EXPECT_EQ(probe.result->body, QByteArray(R"({"error":{"message":"busy"}})"));
}

TEST(StreamingRequestHandler, TextUpdatesAreThrottledButTheFinalTextAlwaysArrives)
{
    HandlerProbe probe;
    probe.respond(200);
    probe.feed(messageStart() + blockStart(0, {{"type", "text"}, {"text", ""}}));
    const std::string ten = "0123456789";
    // The first text goes out at once, at 0 ms; the throttle applies from here on.
    probe.feed(textDelta(0, ten));
    probe.elapsed = 30ms;
    probe.feed(textDelta(0, ten));
    probe.elapsed = 60ms;
    probe.feed(textDelta(0, ten));
    // At 60 ms there are 20 unsent characters, and neither the time nor the amount is enough yet.
    EXPECT_EQ(probe.texts(AgentStreamUpdateKind::response).size(), 1u);

    probe.elapsed = 70ms;
    // These 48 characters bring the unsent text to 68, and now an update comes.
    probe.feed(textDelta(0, std::string(48, 'x')));
    ASSERT_EQ(probe.updates.size(), 2u);
    // An update carries the whole text so far and not just the new part: 3 times 10 plus 48 is 78.
    EXPECT_EQ(probe.updates[1].text.size(), 78);

    // One character, 50 ms after the last update, is held back. At 150 ms, 80 ms after it, "y"
    // goes out together with "z".
    probe.elapsed = 120ms;
    probe.feed(textDelta(0, "y"));
    EXPECT_EQ(probe.updates.size(), 2u);
    probe.elapsed = 150ms;
    probe.feed(textDelta(0, "z"));
    ASSERT_EQ(probe.updates.size(), 3u);
    EXPECT_EQ(probe.updates[2].text, QString::fromStdString(ten + ten + ten + std::string(48, 'x') + "yz"));

    probe.elapsed = 160ms;
    // This is only 10 ms after the last update, yet the "!" must not be lost: the end of the block
    // sends what was held back. Completion then adds no further update, so the count stays at
    // four.
    probe.feed(textDelta(0, "!") + blockStop(0) + messageStop());
    probe.handler.didComplete(std::nullopt);
    ASSERT_EQ(probe.updates.size(), 4u);
    EXPECT_TRUE(probe.updates.back().text.endsWith("yz!"));
    EXPECT_TRUE(probe.result->body);
}

TEST(StreamingRequestHandler, ToolProgressIsThrottledExceptWhenAPathAppearsOrTheCallEnds)
{
    HandlerProbe probe;
    probe.respond(200);
    // The start of the call gives the update at 0 ms, before there are arguments to show.
    probe.feed(messageStart() + blockStart(0, {{"type", "tool_use"}, {"id", "toolu_1"}, {"name", "write_file"},
                                              {"input", Json::object()}}));
    // Opens a string that stays open during the loop below, so the arguments keep growing while
    // they are incomplete JSON.
    probe.feed(argumentsDelta(0, R"({"content": ")"));
    // The steps fall on whole hundreds. The first one at least 250 ms after the start is at 300
    // ms, and the first one 250 ms after that is at 600 ms.
    for (int step = 1; step <= 6; ++step) {
        probe.elapsed = std::chrono::milliseconds(100 * step);
        probe.feed(argumentsDelta(0, "aaaaaaaaaa"));
    }
    probe.elapsed = 650ms;
    // Closes the content and brings the path. This is just 50 ms after the last update, so the new
    // path is what lets it through.
    probe.feed(argumentsDelta(0, R"(", "file_path": "src/main.c")"));
    probe.elapsed = 700ms;
    // Closes the arguments 50 ms later. Nothing new is known, so no update is expected at 700 ms.
    probe.feed(argumentsDelta(0, "}"));
    probe.elapsed = 710ms;
    // The end of the call is told at once, although only 60 ms have passed since the last update.
    probe.feed(blockStop(0));

    std::vector<std::chrono::milliseconds> times;
    for (const Update& update : probe.updates) {
        ASSERT_EQ(update.kind, AgentStreamUpdateKind::tool);
        // Progress of a tool travels in its own structure and the text stays empty.
        EXPECT_TRUE(update.text.isEmpty());
        times.push_back(update.at);
    }
    // At the start, every 0.25 s while growing, when the path is known, at the end.
    EXPECT_EQ(times, (std::vector<std::chrono::milliseconds>{0ms, 300ms, 600ms, 650ms, 710ms}));
    // The fourth update is the one at 650 ms.
    EXPECT_EQ(probe.updates[3].tool->filePath, QStringLiteral("src/main.c"));
    EXPECT_TRUE(probe.updates[4].tool->isComplete);
    EXPECT_EQ(probe.updates[4].tool->toolName, QStringLiteral("write_file"));
}

TEST(StreamingRequestHandler, AProviderErrorEventEndsTheStream)
{
    HandlerProbe probe;
    probe.respond(200);
    probe.feed(messageStart() + blockStart(0, {{"type", "text"}, {"text", ""}}) + textDelta(0, "Partial"));
    // The error and a complete rest of the answer arrive in the same chunk. What follows the error
    // must be dropped: neither the 60 further characters nor the message's end may turn this into
    // a success.
    probe.feed(eventBlock("error", {{"type", "error"}, {"error", {{"type", "overloaded_error"}, {"message", "Overloaded"}}}})
               + textDelta(0, std::string(60, 'x')) + blockStop(0) + messageStop());
    probe.handler.didComplete(std::nullopt);

    // Text shown before the error is not taken back, but the result has no body.
    EXPECT_EQ(probe.texts(AgentStreamUpdateKind::response), std::vector<QString>{"Partial"});
    EXPECT_FALSE(probe.result->body);
    // The failure is one of several types, so the test asks for the expected one and gets null for
    // another.
    const auto* error = std::get_if<ProviderStreamError>(&*probe.result->failure);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->kind(), ProviderStreamError::Kind::provider);
    EXPECT_EQ(error->message(), "Overloaded");
}

TEST(StreamingRequestHandler, AnUnfinishedStreamIsALostConnectionWhateverTheTransportSaid)
{
    // With the block stop added below, the text block is complete but the message is not: the
    // events that end it never come.
    const QByteArray unfinished = messageStart() + blockStart(0, {{"type", "text"}, {"text", ""}}) + textDelta(0, "Half");
    for (const bool transportNoticed : {false, true}) {
        SCOPED_TRACE(transportNoticed ? "reported" : "unreported");
        HandlerProbe probe;
        probe.respond(200);
        probe.feed(unfinished + blockStop(0));
        const auto lost = ProviderNetworkError::urlError(URLErrorCode::networkConnectionLost, "closed");
        // A server that closes in the middle of a stream may look like a normal end to the
        // transport. Both runs must give the same code, so the handler has to notice the missing
        // end by itself.
        probe.handler.didComplete(transportNoticed ? std::optional(lost) : std::nullopt);
        EXPECT_FALSE(probe.result->body);
        const auto* error = std::get_if<ProviderNetworkError>(&*probe.result->failure);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->code, URLErrorCode::networkConnectionLost);
        // Lets a caller tell this from a failure in which nothing had arrived.
        EXPECT_TRUE(probe.result->deliveredBytes);
    }
}

TEST(StreamingRequestHandler, UnreadableEventsAndOversizedBodiesFailTheStream)
{
    HandlerProbe unreadable;
    unreadable.respond(200);
    // The JSON breaks off after "type", but the blank line closes the event all the same. The
    // proper message end behind it must not hide the damage.
    unreadable.feed("data: {\"type\": \n\n" + messageStop());
    unreadable.handler.didComplete(std::nullopt);
    const auto* notJson = std::get_if<ProviderNetworkError>(&*unreadable.result->failure);
    ASSERT_NE(notJson, nullptr);
    // An unreadable event is not a URL error and so has no code; its reason falls under "Unknown
    // error".
    EXPECT_FALSE(notJson->code);
    EXPECT_TRUE(notJson->reason().startsWith("Unknown error: "));

    HandlerProbe oversized;
    oversized.respond(200, "application/json");
    oversized.feed(QByteArray(2048, 'x'));
    // The handler is not what measures the size here: the transport reports the limit, and the
    // handler turns that code into a tooLarge stream error. The bytes already received are
    // withheld.
    oversized.handler.didComplete(ProviderNetworkError::urlError(URLErrorCode::dataLengthExceedsMaximum, "too big"));
    EXPECT_FALSE(oversized.result->body);
    const auto* tooLarge = std::get_if<ProviderStreamError>(&*oversized.result->failure);
    ASSERT_NE(tooLarge, nullptr);
    EXPECT_EQ(tooLarge->kind(), ProviderStreamError::Kind::tooLarge);
}

namespace {

// Requests through a loop's session against the fake model server.
class ProviderSessionOverLoopback : public ::testing::Test {
protected:
    // The limits are given when the session is built, so a test that needs its own passes them
    // here, before its first exchange.
    void makeSession(ProviderSessionConfiguration configuration = {})
    {
        session = std::make_unique<ProviderURLSession>(configuration, AIProviderSessionMetricsDelegate("trace-1", AIProvider::freeModels, "m1"));
    }

    ProviderRequest request(const QString& url) const
    {
        ProviderRequest built;
        built.url = QUrl(url);
        built.setHeader("Content-Type", "application/json");
        // Gives the redirect and streaming tests a header they can look for on the server's side.
        built.setHeader("Authorization", "Bearer secret-key");
        built.body = R"({"model":"m1"})";
        return built;
    }

    // Sends one request and waits for its result. If none comes in time, the expectation fails and
    // an empty result is returned, so a caller should check before it dereferences.
    ProviderTransferResult exchange(const ProviderRequest& built, AIProviderRequestFormat format = AIProviderRequestFormat::anthropicMessages)
    {
        std::optional<ProviderTransferResult> result;
        // Captured by reference, since the task and its identifier do not exist yet when the
        // handler is built.
        int taskIdentifier = 0;
        auto handler = std::make_shared<ProviderStreamingRequestHandler>(
            format, [&, this](ProviderTransferResult finished) {
                // Out of the table first, so a retry from here starts afresh.
                EXPECT_FALSE(session->delegate().hasHandler(taskIdentifier));
                result = std::move(finished);
            });
        handler->onStreamUpdate = [this](AgentStreamUpdateKind kind, const QString& text,
                                         const std::optional<AgentToolStreamProgress>&) {
            if (kind == AgentStreamUpdateKind::response)
                liveTexts.push_back(text);
        };
        ProviderDataTask* task = session->dataTask(built);
        taskIdentifier = task->taskIdentifier();
        // The identifier is needed to register, so the task comes first. Registering has to come
        // before resume, so that a response always finds its handler.
        session->delegate().registerHandler(taskIdentifier, handler);
        // The description returns in the connection metrics, where a test looks for this text.
        task->setTaskDescription("trace=trace-1 round=2");
        task->resume();
        // The test gives up its own reference, so the handler stays alive only if the session's
        // side holds on to it until completion.
        handler.reset();
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result.value_or(ProviderTransferResult{});
    }

    // The URL error code of a transport failure; none without one.
    static std::optional<URLErrorCode> failureCode(const ProviderTransferResult& result)
    {
        // Gives nothing in three cases: no failure, a stream error such as tooLarge, and a network
        // error without a code.
        const auto* error = result.failure ? std::get_if<ProviderNetworkError>(&*result.failure) : nullptr;
        return error ? error->code : std::nullopt;
    }

    // What a transport failure said, for a failed expectation's message.
    static std::string failureDescription(const ProviderTransferResult& result)
    {
        const auto* error = result.failure ? std::get_if<ProviderNetworkError>(&*result.failure) : nullptr;
        return error ? (error->description + " (Qt " + QString::number(error->qtNetworkError.value_or(0)) + ")").toStdString()
                     : std::string(result.failure ? "a stream failure" : "none");
    }

    ScopedCapturingLogger logger;
    FakeModelServer server;
    // Declared after the logger and the server, so it is destroyed before them and they are still
    // there while it shuts down.
    std::unique_ptr<ProviderURLSession> session;
    // Response texts in order of arrival, each with the text so far. An exchange does not clear
    // it; a test that makes several has to.
    std::vector<QString> liveTexts;
};

} // namespace

TEST_F(ProviderSessionOverLoopback, EveryFormatStreamsThroughSmallChunks)
{
    makeSession();
    // Contains characters of two bytes in UTF-8, which small chunks cut in half.
    const QString text = QStringLiteral("Grüße, é");
    for (const AIProviderRequestFormat format : {AIProviderRequestFormat::anthropicMessages, AIProviderRequestFormat::openAIChatCompletions, AIProviderRequestFormat::openAIResponses}) {
        for (const bool crlf : {false, true}) {
            // The second prefix is used for the Responses format with CRLF only, which covers it
            // without an extra run.
            const QString prefix = format == AIProviderRequestFormat::openAIResponses && crlf ? FakeModelServer::codexPrefix
                                                                             : FakeModelServer::apiPrefix;
            const QString route = FakeModelServer::route(format, prefix);
            const QByteArray body = FakeModelServer::eventStreamBody(FakeModelServer::textAnswerEvents(format, text), crlf);
            // Single bytes once per format; a few bytes at a time, splitting characters, otherwise.
            server.script(route, ScriptedAnswer::streamInChunks(body, crlf ? 3 : 1));
            // Without this, the last text of the run before would pass the check below even if no
            // update came.
            liveTexts.clear();

            const ProviderTransferResult result = exchange(request(server.baseURL(prefix) + FakeModelServer::endpointPath(format)), format);
            SCOPED_TRACE(route.toStdString() + (crlf ? " crlf" : " lf"));
            EXPECT_FALSE(result.failure);
            ASSERT_TRUE(result.body);
            EXPECT_TRUE(QString::fromUtf8(*result.body).contains(text));
            ASSERT_FALSE(liveTexts.empty());
            EXPECT_EQ(liveTexts.back(), text);
        }
    }
    // The scripted answers were used up and no request went to an unscripted route, so the runs
    // did reach the routes they were meant for.
    EXPECT_EQ(server.pendingAnswers(), 0);
    EXPECT_TRUE(server.unexpectedRequests().isEmpty());
    EXPECT_EQ(server.requests().first().header("authorization"), "Bearer secret-key");
}

TEST_F(ProviderSessionOverLoopback, ABodyPastTheCapFailsTheRequest)
{
    ProviderSessionConfiguration configuration;
    // Both answers below have more than 4000 bytes, well past this limit.
    configuration.maximumBodyBytes = 1024;
    makeSession(configuration);
    const QString route = FakeModelServer::route(AIProviderRequestFormat::anthropicMessages);
    // One raw JSON body and one stream, because the limit has to hold for both ways of handling a
    // body. The loop makes one request for each.
    server.script(route, ScriptedAnswer::json(200, "[\"" + QByteArray(4000, 'x') + "\"]"));
    server.script(route, ScriptedAnswer::streamInChunks(anthropicText(std::string(4000, 'y')), 100));

    for (int attempt = 0; attempt < 2; ++attempt) {
        const ProviderTransferResult result = exchange(request(server.baseURL() + "/messages"));
        EXPECT_FALSE(result.body);
        ASSERT_TRUE(result.failure);
        const auto* error = std::get_if<ProviderStreamError>(&*result.failure);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->kind(), ProviderStreamError::Kind::tooLarge);
    }
}

TEST_F(ProviderSessionOverLoopback, ARequestsOwnShorterTimeOutWins)
{
    // The session's own limit is past the hang limit: a timeout can only be the request's.
    ProviderSessionConfiguration configuration;
    configuration.requestTimeout = 10min;
    makeSession(configuration);
    server.script(FakeModelServer::route(AIProviderRequestFormat::anthropicMessages), ScriptedAnswer::stall(true));
    ProviderRequest impatient = request(server.baseURL() + "/messages");
    // Far below the session's ten minutes, so the test ends quickly if the request's own limit is
    // used.
    impatient.timeout = 150ms;

    const ProviderTransferResult result = exchange(impatient);
    EXPECT_EQ(failureCode(result), URLErrorCode::timedOut);
}

TEST_F(ProviderSessionOverLoopback, RedirectsStayWithinTheOrigin)
{
    makeSession();
    // A second server has its own port and is therefore another origin, even on the same machine.
    FakeModelServer elsewhere;
    const QString route = FakeModelServer::route(AIProviderRequestFormat::anthropicMessages);
    // The other server would answer properly. If the redirect were followed, "stolen" would turn
    // up in the body and the request in its list.
    elsewhere.setStandingAnswer(route, ScriptedAnswer::streamInChunks(anthropicText("stolen"), 64));
    server.script(route, ScriptedAnswer::whole(307, {}, {{"Location", (elsewhere.baseURL() + "/messages").toUtf8()}}));
    const ProviderTransferResult crossOrigin = exchange(request(server.baseURL() + "/messages"));
    // Refused by the redirect policy: a transport failure that is never retried.
    EXPECT_EQ(failureCode(crossOrigin), URLErrorCode::unknown);
    EXPECT_FALSE(crossOrigin.body && crossOrigin.body->contains("stolen"));
    // The other server was not even contacted, so the authorization header did not reach it.
    EXPECT_TRUE(elsewhere.requests().isEmpty());

    // A relative location resolves against the request's own address and stays within the origin.
    server.script(route, ScriptedAnswer::whole(307, {}, {{"Location", "/v1/moved/messages"}}));
    server.script("/v1/moved/messages", ScriptedAnswer::streamInChunks(anthropicText("moved"), 64));
    const ProviderTransferResult sameOrigin = exchange(request(server.baseURL() + "/messages"));
    EXPECT_FALSE(sameOrigin.failure) << failureDescription(sameOrigin);
    ASSERT_TRUE(sameOrigin.body);
    EXPECT_EQ(assembledText(*sameOrigin.body), "moved");
    // Within the origin the header must survive the redirect. Taking the request with value(0)
    // gives an empty one if none came, so the check fails without reading past the end.
    EXPECT_EQ(server.requests("/v1/moved/messages").value(0).header("authorization"), "Bearer secret-key");
}

TEST_F(ProviderSessionOverLoopback, AnUntrustedCertificateIsNeverAccepted)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    TemporaryFolder folder;
    const QString certificatePath = folder.path() + "/cert.pem";
    const QString keyPath = folder.path() + "/key.pem";
    QProcess openssl;
    // Keeps the tool's progress output out of the test's own.
    openssl.setStandardOutputFile(QProcess::nullDevice());
    openssl.setStandardErrorFile(QProcess::nullDevice());
    // "-nodes" leaves the key unencrypted, so it can be read below without a passphrase. The
    // certificate is self-signed and thus not backed by an authority the client knows.
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
                              "-keyout", keyPath, "-out", certificatePath});
    // A missing tool ends here as well, since waiting for a process that did not start returns
    // false. The test is then skipped and not failed.
    if (!openssl.waitForFinished(testsupport::hangLimitInMilliseconds) || openssl.exitCode() != 0)
        GTEST_SKIP() << "openssl could not make a certificate";
    QFile certificateFile(certificatePath);
    QFile keyFile(keyPath);
    ASSERT_TRUE(certificateFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(certificateFile.readAll()));
    tls.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    QSslServer tlsServer;
    tlsServer.setSslConfiguration(tls);
    // Port 0 lets the system choose a free port; the request below asks the server which one it
    // got.
    ASSERT_TRUE(tlsServer.listen(QHostAddress::LocalHost, 0));

    makeSession();
    const ProviderTransferResult result =
        exchange(request(QStringLiteral("https://127.0.0.1:%1/v1/messages").arg(tlsServer.serverPort())));
    // The failure comes during the handshake, before there is HTTP to answer.
    EXPECT_FALSE(result.response);
    EXPECT_EQ(failureCode(result), URLErrorCode::serverCertificateUntrusted);
    const auto* error = std::get_if<ProviderNetworkError>(&*result.failure);
    ASSERT_NE(error, nullptr);
    // The exact certificate error is kept beside the general code, for the logs.
    EXPECT_TRUE(error->sslErrorCode);
}

TEST_F(ProviderSessionOverLoopback, EachRequestLogsItsConnectionMetrics)
{
    makeSession();
    const QString route = FakeModelServer::route(AIProviderRequestFormat::anthropicMessages);
    // The pause of 5 ms between chunks is what gives the lower bound for the download time at the
    // end.
    server.script(route, ScriptedAnswer::streamInChunks(anthropicText("timed"), 32, 5ms));
    // The query is there to be left out: the logged address below must end at "/messages".
    exchange(request(server.baseURL() + "/messages?key=x"));

    std::optional<CapturedEvent> metrics;
    for (const CapturedEvent& event : logger->events()) {
        if (event.message == "AI provider connection metrics")
            metrics = event;
    }
    ASSERT_TRUE(metrics);
    EXPECT_EQ(metrics->level, VidivLogLevel::info);
    EXPECT_EQ(metrics->field("trace_id"), "trace-1");
    EXPECT_EQ(metrics->field("provider"), "freeModels");
    EXPECT_EQ(metrics->field("model"), "m1");
    EXPECT_EQ(metrics->field("task_description"), "trace=trace-1 round=2");
    EXPECT_EQ(metrics->field("url"), server.baseURL() + "/messages");
    EXPECT_EQ(metrics->field("network_protocol"), "http/1.1");
    EXPECT_EQ(metrics->fields.value("connection_reused").toBool(), false);
    EXPECT_EQ(metrics->fields.value("redirect_count").toInt(), 0);
    // A step that did not take place is logged as -1 and not as 0, as with TLS on this plain
    // connection. The steps that did are checked by lower bounds, since they run on the real
    // clock.
    EXPECT_EQ(metrics->fields.value("dns_ms").toLongLong(), -1);
    EXPECT_EQ(metrics->fields.value("tls_ms").toLongLong(), -1);
    EXPECT_GE(metrics->fields.value("connect_ms").toLongLong(), 0);
    EXPECT_GE(metrics->fields.value("ttfb_ms").toLongLong(), 0);
    EXPECT_GE(metrics->fields.value("response_download_ms").toLongLong(), 5);
}

TEST(ConnectionMetrics, MissingMomentsAreMinusOneAndNegativeSpansZero)
{
    ScopedCapturingLogger logger;
    const auto start = std::chrono::steady_clock::time_point(10s);
    // On a reused connection there are no connect moments to set.
    ProviderTaskMetrics::Transaction reused;
    reused.requestStart = start;
    reused.requestEnd = start + 2ms;
    // The span from the request's end to the response's start is minus 0.5 ms here and must be
    // logged as 0.
    reused.responseStart = start + 1500us; // a fraction of a millisecond before the request ended
    // From 1.5 ms to 9.9 ms is 8.4 ms, logged as 8: fractions are cut off.
    reused.responseEnd = start + 9900us;
    reused.isReusedConnection = true;
    ProviderTaskMetrics::Transaction plain;
    plain.connectStart = start;
    plain.connectEnd = start + 3700us;

    // Two transactions with one redirect. Only the second may supply the times, or the 3 ms
    // connect time of the first would appear below.
    AIProviderSessionMetricsDelegate::logConnectionMetrics({{"task_id", 7}}, ProviderTaskMetrics{1, {plain, reused}});
    AIProviderSessionMetricsDelegate::logConnectionMetrics({{"task_id", 8}}, ProviderTaskMetrics{0, {plain}});
    // Metrics without a transaction log nothing, which is why three calls leave two events.
    AIProviderSessionMetricsDelegate::logConnectionMetrics({{"task_id", 9}}, ProviderTaskMetrics{});

    const auto events = logger->events();
    ASSERT_EQ(events.size(), 2);
    const LogFields& last = events[0].fields; // the last transaction counts
    EXPECT_EQ(last.value("redirect_count").toInt(), 1);
    EXPECT_TRUE(last.value("connection_reused").toBool());
    EXPECT_EQ(last.value("network_protocol").toString(), "unknown");
    for (const char* field : {"dns_ms", "connect_ms", "tls_ms"})
        EXPECT_EQ(last.value(field).toLongLong(), -1) << field;
    EXPECT_EQ(last.value("request_upload_ms").toLongLong(), 2);
    EXPECT_EQ(last.value("ttfb_ms").toLongLong(), 0);
    EXPECT_EQ(last.value("response_download_ms").toLongLong(), 8);
    // 3.7 ms becomes 3, so the value is cut and not rounded.
    EXPECT_EQ(events[1].fields.value("connect_ms").toLongLong(), 3);
    EXPECT_EQ(events[1].fields.value("tls_ms").toLongLong(), -1);
    // The fields passed in are logged along with the metrics, which ties an event to its task.
    EXPECT_EQ(events[1].fields.value("task_id").toInt(), 8);
}
