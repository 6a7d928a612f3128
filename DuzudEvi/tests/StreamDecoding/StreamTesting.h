/*
 * Builds event-stream bodies for tests and turns what comes out of them into plain strings that
 * can be compared. A body written by render in one framing can be cut by chunksAt or chunksOf,
 * then fed to decodeChunks, which stops at the decoded events, or to runStream, which passes their
 * data on to an accumulator. Both feeding loops call finish() after the last chunk, and both
 * create their decoder afresh, so no state carries over between runs.
 */
#pragma once

#include "StreamDecoding/ProviderStreamAccumulator.h"
#include "StreamDecoding/ProviderStreamError.h"
#include "StreamDecoding/ServerSentEventDecoder.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

// Helpers for the stream tests: bodies cut into chunks, fixtures written in
// every framing a server may use, and a decoder plus accumulator run over them.
namespace streamtesting {

using duzudevi::AIProviderRequestFormat;
using duzudevi::Json;
using Event = duzudevi::ServerSentEventDecoder::Event;

// The cuts are offsets into the whole body and must ascend within 0 to its size, as each piece is
// measured from the cut before. Cuts {2, 5} split "abcdef" into "ab", "cde" and "f". A repeated
// cut, or one at either end, gives an empty chunk.
inline std::vector<QByteArray> chunksAt(const QByteArray& body, const std::vector<qsizetype>& cuts)
{
    std::vector<QByteArray> chunks;
    qsizetype start = 0;
    for (const qsizetype cut : cuts) {
        chunks.push_back(body.sliced(start, cut - start));
        start = cut;
    }
    chunks.push_back(body.sliced(start));
    return chunks;
}

// Needs a size above zero, or the loop would not advance. Ten bytes in fours give 4, 4 and 2. An
// empty body gives no chunk at all, while chunksAt without cuts gives one empty chunk.
inline std::vector<QByteArray> chunksOf(const QByteArray& body, qsizetype size)
{
    std::vector<QByteArray> chunks;
    for (qsizetype start = 0; start < body.size(); start += size)
        chunks.push_back(body.sliced(start, std::min(size, body.size() - start)));
    return chunks;
}

// Every event of a body fed as these chunks, the end of the body included.
inline std::vector<Event> decodeChunks(const std::vector<QByteArray>& chunks)
{
    duzudevi::ServerSentEventDecoder decoder;
    std::vector<Event> events;
    for (const QByteArray& chunk : chunks) {
        for (Event& event : decoder.append(chunk))
            events.push_back(std::move(event));
    }
    for (Event& event : decoder.finish())
        events.push_back(std::move(event));
    return events;
}

struct FixtureEvent {
    // Null for a data-only event.
    const char* name;
    // Has to be a single line: dataLines does not put a new "data:" before line breaks already in
    // the text.
    std::string data;
};

// The ways servers lay out the same events.
enum class Framing {
    lineFeeds,
    crLf,
    // Lines inside an event end in a lone CR; events end in CR LF CR LF.
    carriageReturns,
    // Lines end in CR LF, events in CR LF LF.
    crLfThenLineFeed,
    commentsAndBlankLines,
    // The JSON of each event spread over two data lines.
    multiLineData,
    // The body ends right after the last data line's text.
    noFinalBlankLine,
};

// Written out by hand, so a new Framing has to be added here too before loops over this list cover
// it.
inline const std::vector<Framing> allFramings{Framing::lineFeeds, Framing::crLf, Framing::carriageReturns,
                                              Framing::crLfThenLineFeed, Framing::commentsAndBlankLines,
                                              Framing::multiLineData, Framing::noFinalBlankLine};

inline const char* framingName(Framing framing)
{
    switch (framing) {
    case Framing::lineFeeds: return "LF";
    case Framing::crLf: return "CRLF";
    case Framing::carriageReturns: return "CR";
    case Framing::crLfThenLineFeed: return "CRLF+LF";
    case Framing::commentsAndBlankLines: return "comments";
    case Framing::multiLineData: return "multi-line data";
    case Framing::noFinalBlankLine: return "no final blank line";
    }
    return "?";
}

// The split comes right after the first brace, where the line feed that joins data lines is mere
// whitespace to JSON: {"a":1} becomes "data: {" and "data:"a":1}". The second line also leaves out
// the optional space after the colon. Text without a brace stays on one line. The last line end is
// left to render.
inline std::string dataLines(const std::string& data, const std::string& lineEnd, Framing framing)
{
    const size_t brace = data.find('{');
    if (framing != Framing::multiLineData || brace == std::string::npos)
        return "data: " + data;
    return "data: " + data.substr(0, brace + 1) + lineEnd + "data:" + data.substr(brace + 1);
}

inline QByteArray render(const std::vector<FixtureEvent>& events, Framing framing)
{
    const std::string lineEnd = framing == Framing::crLf || framing == Framing::crLfThenLineFeed ? "\r\n"
                                : framing == Framing::carriageReturns                            ? "\r"
                                                                                                 : "\n";
    // The first line end in here closes the last data line and the second one is the blank line
    // that ends the event. An event "ping" with data {} under crLfThenLineFeed is "event:
    // ping\r\ndata: {}\r\n\n".
    const std::string eventEnd = framing == Framing::crLf || framing == Framing::carriageReturns ? "\r\n\r\n"
                                 : framing == Framing::crLfThenLineFeed                          ? "\r\n\n"
                                                                                                 : "\n\n";
    std::string body = framing == Framing::commentsAndBlankLines ? "\n\n: stream opened\n\n" : "";
    for (size_t position = 0; position < events.size(); ++position) {
        const FixtureEvent& event = events[position];
        // No blank line follows these fields, so they belong to the same event as the data below
        // them.
        if (framing == Framing::commentsAndBlankLines)
            body += ": note\nid: " + std::to_string(position) + "\nretry: 1000\n";
        if (event.name)
            body += std::string("event: ") + event.name + lineEnd;
        body += dataLines(event.data, lineEnd, framing);
        const bool isLast = position + 1 == events.size();
        if (!(isLast && framing == Framing::noFinalBlankLine))
            body += eventEnd;
        if (framing == Framing::commentsAndBlankLines)
            body += ": keep-alive\n\n";
    }
    return QByteArray::fromStdString(body);
}

// What a decoder and an accumulator made of a body.
struct StreamOutcome {
    // One entry per live change: the kind and the whole content after it.
    std::vector<QString> updates;
    // Set only when the whole stream was consumed and the assembled response parsed; after a
    // failure it stays empty, while updates keeps what came before.
    std::optional<Json> response;
    QString failure;
};

inline QStringList updatesOf(const StreamOutcome& outcome)
{
    return QStringList(outcome.updates.begin(), outcome.updates.end());
}

// An absent path or pattern shows as "-", which keeps it apart from an empty one: "tool 1 read
// path=a.txt pattern=- bytes=12 complete".
inline QString describeProgress(const duzudevi::AgentToolStreamProgress& progress)
{
    return QStringLiteral("tool %1 %2 path=%3 pattern=%4 bytes=%5%6")
        .arg(progress.blockIndex)
        .arg(progress.toolName, progress.filePath.value_or(QStringLiteral("-")),
             progress.pattern.value_or(QStringLiteral("-")))
        .arg(progress.bytes)
        .arg(progress.isComplete ? QStringLiteral(" complete") : QString());
}

// Reads the accumulator as it stands now, so it has to be called before the next event is
// consumed. For the tool kind, toolProgress() must hold a value, as it is dereferenced unchecked.
inline QString describeUpdate(duzudevi::AgentStreamUpdateKind kind, const duzudevi::ProviderStreamAccumulator& accumulator)
{
    switch (kind) {
    case duzudevi::AgentStreamUpdateKind::thinking: return QStringLiteral("thinking: ") + accumulator.thinkingText();
    case duzudevi::AgentStreamUpdateKind::response: return QStringLiteral("response: ") + accumulator.visibleText();
    case duzudevi::AgentStreamUpdateKind::tool: return describeProgress(*accumulator.toolProgress());
    }
    return {};
}

// The two known types are told apart by dynamic_cast before the general what() text is used. A
// JSON error is reduced to a fixed word, so expectations do not depend on the parser's wording.
inline QString describeFailure(const std::exception& error)
{
    if (const auto* streamError = dynamic_cast<const duzudevi::ProviderStreamError*>(&error))
        return streamError->code() + QStringLiteral(": ") + streamError->message();
    if (dynamic_cast<const duzudevi::JsonDecodeError*>(&error))
        return QStringLiteral("json_decode_error");
    return QString::fromUtf8(error.what());
}

inline StreamOutcome runStream(AIProviderRequestFormat format, const std::vector<QByteArray>& chunks)
{
    duzudevi::ServerSentEventDecoder decoder;
    duzudevi::ProviderStreamAccumulator accumulator(format);
    StreamOutcome outcome;
    // Only the data goes on; the event's name is not passed to the accumulator. When one event
    // yields several kinds, all are described after that event was consumed whole, so they show
    // the same state.
    const auto consume = [&](const std::vector<Event>& events) {
        for (const Event& event : events) {
            for (const duzudevi::AgentStreamUpdateKind kind : accumulator.consume(event.data))
                outcome.updates.push_back(describeUpdate(kind, accumulator));
        }
    };
    // Decoding, accumulating, assembling and parsing share one try block, so a standard exception
    // from any of them ends the run and becomes the failure text.
    try {
        for (const QByteArray& chunk : chunks)
            consume(decoder.append(chunk));
        consume(decoder.finish());
        outcome.response = duzudevi::JsonText::parse(accumulator.assembledResponse());
    } catch (const std::exception& error) {
        outcome.failure = describeFailure(error);
    }
    return outcome;
}

inline StreamOutcome runStream(AIProviderRequestFormat format, const QByteArray& body)
{
    return runStream(format, std::vector<QByteArray>{body});
}

// Feeds the data texts straight to an accumulator, as if each were one event.
inline StreamOutcome runEvents(AIProviderRequestFormat format, const std::vector<std::string>& dataTexts)
{
    // The texts do pass through render and a decoder, as nameless events with LF line ends.
    std::vector<FixtureEvent> events;
    for (const std::string& data : dataTexts)
        events.push_back({nullptr, data});
    return runStream(format, render(events, Framing::lineFeeds));
}

} // namespace streamtesting
