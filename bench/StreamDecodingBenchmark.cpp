// How fast a streamed model answer is decoded: server-sent events cut out of
// 64-byte network chunks, read where the decoder holds them as the request
// handler reads them, and fed through the stream accumulator to the
// assembled response, for Anthropic Messages, OpenAI Responses and chat
// completion streams of several sizes; the same through the request handler that the transport
// feeds, live updates included; and the event framing alone, beside a plain
// framer that finds each line with memchr (the framing's anchor, at most
// 1.05 times its time is the goal). A Messages stream and the framing are
// also read in 16 KiB chunks. Throughput
// should stay flat as the stream grows; the goal is 1 GB/s or more for each
// format, 300 MB/s at the least, and at most twice the time simdjson's DOM
// parser takes to read every event of the same stream (the anchor, measured
// in the same run).

#include "ProviderTransport/ProviderStreamingRequestHandler.h"
#include "StreamDecoding/ProviderStreamAccumulator.h"
#include "StreamDecoding/ServerSentEventDecoder.h"
#include "Json/Json.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <QByteArray>
#include <QByteArrayView>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <string_view>

namespace {

using duzudevi::AIProviderRequestFormat;
using duzudevi::Json;

constexpr qsizetype chunkSize = 64;
// As a fast connection hands a stream over: a TLS record's worth at a time,
// most events lying whole inside a chunk.
constexpr qsizetype largeChunkSize = 16 * 1024;

// Pieces of prose the size of the few tokens a provider sends per event.
class PieceSource {
public:
    std::string next()
    {
        static const char* const words[] = {"the", "stream", "decoder", "reads", "every", "byte", "once,", "and",
                                            "events", "arrive", "in", "small", "chunks", "while", "the", "model",
                                            "writes", "\"quoted\"", "naïve", "café", "tokens", "\n", "—", "résumé"};
        std::uniform_int_distribution<int> wordCount(1, 8);
        std::uniform_int_distribution<size_t> wordIndex(0, std::size(words) - 1);
        std::string piece;
        for (int count = wordCount(m_random); count > 0; --count)
            piece += std::string(" ") + words[wordIndex(m_random)];
        return piece;
    }

private:
    std::mt19937 m_random{20240601};
};

void addEvent(std::string& body, const char* name, const Json& data)
{
    body += "event: ";
    body += name;
    body += "\ndata: ";
    body += data.dump();
    body += "\n\n";
}

void addBlockDelta(std::string& body, int index, const char* deltaType, const char* field, const std::string& piece)
{
    addEvent(body, "content_block_delta",
             {{"type", "content_block_delta"}, {"index", index}, {"delta", {{"type", deltaType}, {field, piece}}}});
}

void startBlock(std::string& body, int index, const Json& block)
{
    addEvent(body, "content_block_start", {{"type", "content_block_start"}, {"index", index}, {"content_block", block}});
}

void stopBlock(std::string& body, int index)
{
    addEvent(body, "content_block_stop", {{"type", "content_block_stop"}, {"index", index}});
}

// Text as it appears inside a JSON string.
std::string escapedForJson(const std::string& text)
{
    const std::string quoted = Json(text).dump();
    return quoted.substr(1, quoted.size() - 2);
}

// A long answer: thinking, reply text, and a file written through a tool
// call whose arguments stream in pieces, as the Messages API sends them.
QByteArray anthropicStream(size_t targetBytes)
{
    PieceSource pieces;
    std::string body;
    addEvent(body, "message_start",
             {{"type", "message_start"},
              {"message", {{"id", "msg_01"}, {"type", "message"}, {"role", "assistant"}, {"model", "m"},
                           {"content", Json::array()}, {"stop_reason", nullptr}, {"stop_sequence", nullptr},
                           {"usage", {{"input_tokens", 2000}, {"output_tokens", 1}}}}}});
    addEvent(body, "ping", {{"type", "ping"}});

    startBlock(body, 0, {{"type", "thinking"}, {"thinking", ""}, {"signature", ""}});
    while (body.size() < targetBytes / 5)
        addBlockDelta(body, 0, "thinking_delta", "thinking", pieces.next());
    addBlockDelta(body, 0, "signature_delta", "signature", "EqQBCkgIARABGAIiQL");
    stopBlock(body, 0);

    startBlock(body, 1, {{"type", "text"}, {"text", ""}});
    while (body.size() < targetBytes * 3 / 5)
        addBlockDelta(body, 1, "text_delta", "text", pieces.next());
    stopBlock(body, 1);

    startBlock(body, 2, {{"type", "tool_use"}, {"id", "toolu_01"}, {"name", "write_file"}, {"input", Json::object()}});
    addBlockDelta(body, 2, "input_json_delta", "partial_json", "{\"file_path\": \"src/main.c\", \"content\": \"");
    while (body.size() < targetBytes)
        addBlockDelta(body, 2, "input_json_delta", "partial_json", escapedForJson(pieces.next()));
    addBlockDelta(body, 2, "input_json_delta", "partial_json", "\"}");
    stopBlock(body, 2);

    addEvent(body, "message_delta",
             {{"type", "message_delta"}, {"delta", {{"stop_reason", "tool_use"}, {"stop_sequence", nullptr}}},
              {"usage", {{"output_tokens", 50000}}}});
    addEvent(body, "message_stop", {{"type", "message_stop"}});
    return QByteArray::fromStdString(body);
}

// A long Responses answer: reasoning summary, then reply text, each piece an
// event carrying the item id and sequence number as the API sends them.
QByteArray responsesStream(size_t targetBytes)
{
    PieceSource pieces;
    std::string body;
    int sequence = 0;
    const auto add = [&](const char* type, Json event) {
        event["type"] = type;
        event["sequence_number"] = sequence++;
        addEvent(body, type, event);
    };
    add("response.created", {{"response", {{"id", "resp_01"}, {"status", "in_progress"}, {"output", Json::array()}}}});
    add("response.output_item.added", {{"output_index", 0}, {"item", {{"type", "reasoning"}, {"id", "rs_01"}}}});
    std::string summary;
    while (body.size() < targetBytes / 4) {
        const std::string piece = pieces.next();
        summary += piece;
        add("response.reasoning_summary_text.delta",
            {{"item_id", "rs_01"}, {"output_index", 0}, {"summary_index", 0}, {"delta", piece}});
    }
    const Json reasoning = {{"type", "reasoning"}, {"id", "rs_01"},
                            {"summary", {{{"type", "summary_text"}, {"text", summary}}}}};
    add("response.output_item.done", {{"output_index", 0}, {"item", reasoning}});
    add("response.output_item.added",
        {{"output_index", 1}, {"item", {{"type", "message"}, {"id", "msg_01"}, {"role", "assistant"}}}});
    std::string text;
    // The finished item and the terminal response repeat the text: leave room for both.
    while (body.size() + 2 * text.size() < targetBytes) {
        const std::string piece = pieces.next();
        text += piece;
        add("response.output_text.delta",
            {{"item_id", "msg_01"}, {"output_index", 1}, {"content_index", 0}, {"delta", piece}});
    }
    const Json message = {{"type", "message"}, {"id", "msg_01"}, {"role", "assistant"}, {"status", "completed"},
                          {"content", {{{"type", "output_text"}, {"text", text}, {"annotations", Json::array()}}}}};
    add("response.output_item.done", {{"output_index", 1}, {"item", message}});
    add("response.completed", {{"response", {{"id", "resp_01"}, {"status", "completed"},
                                             {"output", {reasoning, message}},
                                             {"usage", {{"input_tokens", 2000}, {"output_tokens", 40000}}}}}});
    return QByteArray::fromStdString(body);
}

// A long chat completion: reasoning, then reply text, each piece a chunk
// that repeats the completion's id, model and creation time, then the
// finish reason, usage and the end marker.
QByteArray chatCompletionsStream(size_t targetBytes)
{
    PieceSource pieces;
    std::string body;
    const auto add = [&](const Json& delta, const Json& finishReason) {
        const Json chunk = {{"id", "gen-01"}, {"object", "chat.completion.chunk"}, {"created", 1718000000},
                            {"model", "m"}, {"provider", "p"},
                            {"choices", {{{"index", 0}, {"delta", delta}, {"finish_reason", finishReason}}}}};
        body += "data: " + chunk.dump() + "\n\n";
    };
    add({{"role", "assistant"}, {"content", ""}}, nullptr);
    while (body.size() < targetBytes / 4)
        add({{"reasoning", pieces.next()}}, nullptr);
    while (body.size() < targetBytes)
        add({{"content", pieces.next()}}, nullptr);
    add(Json::object(), "stop");
    body += "data: " + Json({{"id", "gen-01"}, {"choices", Json::array()},
                              {"usage", {{"prompt_tokens", 2000}, {"completion_tokens", 40000}}}}).dump() + "\n\n";
    body += "data: [DONE]\n\n";
    return QByteArray::fromStdString(body);
}

void decodeInChunks(benchmark::State& state, AIProviderRequestFormat format, const QByteArray& body,
                    qsizetype chunkBytes = chunkSize)
{
    for (auto _ : state) {
        duzudevi::ServerSentEventDecoder decoder;
        duzudevi::ProviderStreamAccumulator accumulator(format);
        size_t changes = 0;
        for (qsizetype start = 0; start < body.size(); start += chunkBytes) {
            decoder.push(QByteArrayView(body).sliced(start, std::min(chunkBytes, body.size() - start)));
            while (const auto event = decoder.nextEvent())
                changes += accumulator.consume(event->data).size();
        }
        for (const auto& event : decoder.finish())
            changes += accumulator.consume(event.data).size();
        const QByteArray response = accumulator.assembledResponse();
        benchmark::DoNotOptimize(changes);
        benchmark::DoNotOptimize(response.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * body.size());
    state.counters["stream_MB"] = double(body.size()) / 1e6;
}

// As the transport feeds a response: headers, then the body in chunks, then
// the end, with every live update the chat would get.
void handleInChunks(benchmark::State& state, AIProviderRequestFormat format, const QByteArray& body)
{
    const duzudevi::ProviderHttpResponse headers{200, {{"Content-Type", "text/event-stream"}}, {}};
    for (auto _ : state) {
        qsizetype responseBytes = 0;
        duzudevi::ProviderStreamingRequestHandler handler(format, [&](duzudevi::ProviderTransferResult result) {
            if (result.failure || !result.body)
                state.SkipWithError("the stream did not assemble");
            else
                responseBytes = result.body->size();
        });
        size_t updates = 0;
        handler.onStreamUpdate = [&](duzudevi::AgentStreamUpdateKind, const QString&,
                                     const std::optional<duzudevi::AgentToolStreamProgress>&) { ++updates; };
        handler.didReceiveResponse(headers);
        for (qsizetype start = 0; start < body.size(); start += chunkSize)
            handler.didReceiveData(QByteArrayView(body).sliced(start, std::min(chunkSize, body.size() - start)));
        handler.didComplete(std::nullopt);
        benchmark::DoNotOptimize(updates);
        benchmark::DoNotOptimize(responseBytes);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * body.size());
    state.counters["stream_MB"] = double(body.size()) / 1e6;
}

const QByteArray& anthropicBody(int64_t mebibytes)
{
    static std::map<int64_t, QByteArray> bodies;
    QByteArray& body = bodies[mebibytes];
    if (body.isEmpty())
        body = anthropicStream(size_t(mebibytes) << 20);
    return body;
}

const QByteArray& responsesBody(int64_t mebibytes)
{
    static std::map<int64_t, QByteArray> bodies;
    QByteArray& body = bodies[mebibytes];
    if (body.isEmpty())
        body = responsesStream(size_t(mebibytes) << 20);
    return body;
}

const QByteArray& chatCompletionsBody(int64_t mebibytes)
{
    static std::map<int64_t, QByteArray> bodies;
    QByteArray& body = bodies[mebibytes];
    if (body.isEmpty())
        body = chatCompletionsStream(size_t(mebibytes) << 20);
    return body;
}

void anthropicMessages(benchmark::State& state)
{
    decodeInChunks(state, AIProviderRequestFormat::anthropicMessages, anthropicBody(state.range(0)));
}

void openAIResponses(benchmark::State& state)
{
    decodeInChunks(state, AIProviderRequestFormat::openAIResponses, responsesBody(state.range(0)));
}

void openAIChatCompletions(benchmark::State& state)
{
    decodeInChunks(state, AIProviderRequestFormat::openAIChatCompletions, chatCompletionsBody(state.range(0)));
}

void anthropicMessagesInLargeChunks(benchmark::State& state)
{
    decodeInChunks(state, AIProviderRequestFormat::anthropicMessages, anthropicBody(state.range(0)), largeChunkSize);
}

void anthropicMessagesThroughTheHandler(benchmark::State& state)
{
    handleInChunks(state, AIProviderRequestFormat::anthropicMessages, anthropicBody(state.range(0)));
}

void openAIResponsesThroughTheHandler(benchmark::State& state)
{
    handleInChunks(state, AIProviderRequestFormat::openAIResponses, responsesBody(state.range(0)));
}

// The anchor: every event's data parsed into simdjson's DOM with one parser
// kept across events, the events cut out at each blank line (all the
// generated streams need) and the root's members counted.
void simdjsonDom(benchmark::State& state, const QByteArray& body)
{
    simdjson::dom::parser parser;
    constexpr std::string_view dataField = "data: ";
    for (auto _ : state) {
        size_t members = 0;
        const std::string_view rest(body.data(), size_t(body.size()));
        for (size_t start = 0; start < rest.size();) {
            size_t end = rest.find("\n\n", start);
            if (end == std::string_view::npos)
                end = rest.size();
            const std::string_view block = rest.substr(start, end - start);
            start = end + 2;
            const size_t dataStart = block.find(dataField);
            if (dataStart == std::string_view::npos || block.substr(dataStart + dataField.size()) == "[DONE]")
                continue;
            const std::string_view data = block.substr(dataStart + dataField.size());
            simdjson::dom::object root;
            if (parser.parse(data.data(), data.size()).get_object().get(root) != simdjson::SUCCESS) {
                state.SkipWithError("simdjson refused an event");
                return;
            }
            members += root.size();
        }
        benchmark::DoNotOptimize(members);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * body.size());
    state.counters["stream_MB"] = double(body.size()) / 1e6;
}

void anthropicMessagesSimdjsonDom(benchmark::State& state)
{
    simdjsonDom(state, anthropicBody(state.range(0)));
}

void openAIResponsesSimdjsonDom(benchmark::State& state)
{
    simdjsonDom(state, responsesBody(state.range(0)));
}

void openAIChatCompletionsSimdjsonDom(benchmark::State& state)
{
    simdjsonDom(state, chatCompletionsBody(state.range(0)));
}

// The event framing alone, without reading the events' JSON.
void framingOnly(benchmark::State& state, qsizetype chunkBytes)
{
    const QByteArray& body = anthropicBody(state.range(0));
    for (auto _ : state) {
        duzudevi::ServerSentEventDecoder decoder;
        size_t dataBytes = 0;
        for (qsizetype start = 0; start < body.size(); start += chunkBytes) {
            decoder.push(QByteArrayView(body).sliced(start, std::min(chunkBytes, body.size() - start)));
            while (const auto event = decoder.nextEvent())
                dataBytes += size_t(event->data.size());
        }
        benchmark::DoNotOptimize(dataBytes);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * body.size());
    state.counters["stream_MB"] = double(body.size()) / 1e6;
}

void serverSentEventsOnly(benchmark::State& state)
{
    framingOnly(state, chunkSize);
}

void serverSentEventsInLargeChunks(benchmark::State& state)
{
    framingOnly(state, largeChunkSize);
}

// The anchor of the framing: a plain framer over the same chunks, the least
// one does. Each chunk is appended to one buffer, each line feed found with
// memchr; a line that starts with "data:" is the event's data (less one
// leading space), and a blank line ends the event. The bytes before the
// event being read are dropped once they are the larger part of the buffer,
// so each is moved a bounded number of times. No CR, event name, second data
// line or limit is looked for.
void memchrFraming(benchmark::State& state, qsizetype chunkBytes)
{
    const QByteArray& body = anthropicBody(state.range(0));
    constexpr std::string_view dataField = "data:";
    for (auto _ : state) {
        std::string buffer;
        size_t eventStart = 0;
        size_t lineStart = 0;
        size_t dataBytesOfEvent = 0;
        size_t dataBytes = 0;
        for (qsizetype start = 0; start < body.size(); start += chunkBytes) {
            buffer.append(body.constData() + start, size_t(std::min(chunkBytes, body.size() - start)));
            while (const void* found = std::memchr(buffer.data() + lineStart, '\n', buffer.size() - lineStart)) {
                const size_t feed = size_t(static_cast<const char*>(found) - buffer.data());
                const std::string_view line(buffer.data() + lineStart, feed - lineStart);
                if (line.empty()) {
                    dataBytes += dataBytesOfEvent;
                    dataBytesOfEvent = 0;
                    eventStart = feed + 1;
                } else if (line.starts_with(dataField)) {
                    const bool hasSpace = line.size() > dataField.size() && line[dataField.size()] == ' ';
                    dataBytesOfEvent = line.size() - dataField.size() - size_t(hasSpace);
                }
                lineStart = feed + 1;
            }
            if (eventStart > buffer.size() / 2) {
                buffer.erase(0, eventStart);
                lineStart -= eventStart;
                eventStart = 0;
            }
        }
        benchmark::DoNotOptimize(dataBytes);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * body.size());
    state.counters["stream_MB"] = double(body.size()) / 1e6;
}

void serverSentEventsMemchrFramer(benchmark::State& state)
{
    memchrFraming(state, chunkSize);
}

void serverSentEventsMemchrFramerInLargeChunks(benchmark::State& state)
{
    memchrFraming(state, largeChunkSize);
}

} // namespace

BENCHMARK(serverSentEventsOnly)->ArgName("MiB")->Arg(2)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(serverSentEventsInLargeChunks)->ArgName("MiB")->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(serverSentEventsMemchrFramer)->ArgName("MiB")->Arg(2)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(serverSentEventsMemchrFramerInLargeChunks)->ArgName("MiB")->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(anthropicMessages)->ArgName("MiB")->Arg(2)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(openAIResponses)->ArgName("MiB")->Arg(2)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(openAIChatCompletions)->ArgName("MiB")->Arg(2)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(anthropicMessagesInLargeChunks)->ArgName("MiB")->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(anthropicMessagesSimdjsonDom)->ArgName("MiB")->Arg(2)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(openAIResponsesSimdjsonDom)->ArgName("MiB")->Arg(2)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(openAIChatCompletionsSimdjsonDom)->ArgName("MiB")->Arg(2)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(anthropicMessagesThroughTheHandler)->ArgName("MiB")->Arg(2)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(openAIResponsesThroughTheHandler)->ArgName("MiB")->Arg(2)->Arg(32)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
