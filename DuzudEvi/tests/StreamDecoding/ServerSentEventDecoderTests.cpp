/*
 * Feeds server-sent event bodies to a decoder in chunks and checks the events, errors and body
 * kinds that come out. A table of small bodies with their expected events is run through every
 * chunking of each body, once by decodeChunks and once through borrowed views that are copied
 * before the chunk is overwritten. Further tests drive the decoder by hand to pin when an event is
 * released, where the size limits bite and how a long event scales. An event with no boundary
 * after it comes out only from finish, so that call ends a body.
 */
#include "StreamDecoding/ProviderStreamError.h"
#include "StreamDecoding/ServerSentEventDecoder.h"
#include "StreamDecoding/StreamTesting.h"

#include "ScopedHangGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

using namespace duzudevi;
using namespace streamtesting;

namespace {

using BodyKind = ServerSentEventDecoder::BodyKind;

Event named(const char* name, const QByteArray& data)
{
    return Event{QByteArray(name), data};
}

// The absent name is nullopt, which is not equal to an empty name, so a decoder that reported ""
// for a missing event line would fail the comparison.
Event unnamed(const QByteArray& data)
{
    return Event{std::nullopt, data};
}

struct FramingCase {
    const char* description;
    std::string body;
    std::vector<Event> expected;
};

// A boundary is LF LF or CR LF CR LF, while CR, LF and CR LF each end a line inside an event. So
// "data: a\n\r\ndata: b\n\n" is one event "a\nb", its blank line adding nothing, but "data:
// a\r\n\ndata: b\n\n" is two, since LF LF follows the CR. Data lines are joined by LF, and an
// event without a "data:" line is dropped. The literal "a\xFF" "b" is split because a hex escape
// would otherwise swallow the b.
std::vector<FramingCase> framingCases()
{
    return {
        {"two events split by LF LF", "data: one\n\ndata: two\n\n", {unnamed("one"), unnamed("two")}},
        {"CR LF lines and CR LF CR LF boundary", "data: a\r\ndata: b\r\n\r\n", {unnamed("a\nb")}},
        {"lone CR line ends", "event: e\rdata: a\rdata: b\r\n\r\n", {named("e", "a\nb")}},
        {"CR CR is no boundary", "data: a\r\rdata: b\r\r", {unnamed("a\nb")}},
        {"CR LF LF keeps the CR as a line end", "data: a\r\n\ndata: b\n\n", {unnamed("a"), unnamed("b")}},
        {"LF then CR LF CR LF", "data: a\n\r\n\r\ndata: b\n\n", {unnamed("a"), unnamed("b")}},
        {"comments and leading blank lines", "\n\n: hello\n\n: keep-alive\ndata: x\n: more\n\n", {unnamed("x")}},
        {"multi-line data", "data: line 1\ndata: line 2\ndata:\n\n", {unnamed("line 1\nline 2\n")}},
        {"last event without blank line", "data: one\n\ndata: last", {unnamed("one"), unnamed("last")}},
        {"last event ended by one LF", "data: last\n", {unnamed("last")}},
        {"named events; a later name wins", "event: a\nevent: b\ndata: x\n\nevent: c\ndata: y\n\n",
         {named("b", "x"), named("c", "y")}},
        {"one leading space is dropped", "data:  two\n\ndata:none\n\ndata:\ttab\n\n",
         {unnamed(" two"), unnamed("none"), unnamed("\ttab")}},
        {"empty data line makes an empty event", "data:\n\n", {unnamed("")}},
        {"bare field names and unknown fields add nothing", "data\n\nData: x\n\nid: 1\nretry: 5\n\nevent: ping\n\n", {}},
        {"multi-byte characters stay whole", "data: caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\n\n",
         {unnamed("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80")}},
        {"bytes that are not UTF-8 pass as they came", "event: n\xFF\ndata: a\xFF" "b\n\n", {named("n\xFF", "a\xFF" "b")}},
        {"[DONE] is an ordinary event", "data: [DONE]\n\n", {unnamed("[DONE]")}},
        {"an event of more lines than are noted on the way",
         "event: many\n: one\ndata: 1\ndata: 2\ndata: 3\ndata: 4\ndata: 5\ndata: 6\ndata: 7\ndata: 8\n\ndata: x\n\n",
         {named("many", "1\n2\n3\n4\n5\n6\n7\n8"), unnamed("x")}},
        {"LF then CR LF is no boundary", "data: a\n\r\ndata: b\n\n", {unnamed("a\nb")}},
        {"every line end in one stream",
         "event: a\r\ndata: 1\r\n\r\nevent: b\ndata: 2\rdata: 3\n\n: c\r\ndata: 4\r\n\ndata: 5\n\r\n\r\n",
         {named("a", "1"), named("b", "2\n3"), unnamed("4"), unnamed("5")}},
        {"empty body", "", {}},
    };
}

struct Chunking {
    std::string description;
    std::vector<QByteArray> chunks;
};

// Whole, byte by byte, cut in two at every position, and cut in three at every pair of positions.
std::vector<Chunking> everyChunking(const QByteArray& body)
{
    std::vector<Chunking> chunkings{{"whole", {body}}, {"byte by byte", chunksOf(body, 1)}};
    // Both ends are included, so a cut at 0 or at the size yields an empty chunk, which must
    // change nothing. The count grows with the square of the length: 10 bytes give 11 single cuts
    // and 66 pairs, so bodies in the table have to stay short.
    for (qsizetype first = 0; first <= body.size(); ++first) {
        chunkings.push_back({"cut at " + std::to_string(first), chunksAt(body, {first})});
        // Starting at first rather than first + 1 also covers an empty chunk in the middle.
        for (qsizetype second = first; second <= body.size(); ++second)
            chunkings.push_back({"cuts at " + std::to_string(first) + " and " + std::to_string(second),
                                 chunksAt(body, {first, second})});
    }
    return chunkings;
}

// Every event as the views hand it out, each chunk pushed from one buffer
// that is written over once its events are taken: a view that still pointed
// into a chunk already read would show the scribbles.
std::vector<Event> decodeThroughViews(const std::vector<QByteArray>& chunks)
{
    ServerSentEventDecoder decoder;
    std::vector<Event> events;
    std::string buffer;
    for (const QByteArray& chunk : chunks) {
        buffer.assign(chunk.data(), size_t(chunk.size()));
        decoder.push(QByteArrayView(buffer.data(), qsizetype(buffer.size())));
        // Events must be drained before the buffer changes, because name and data are views that
        // may point into it.
        while (const std::optional<ServerSentEventDecoder::EventView> event = decoder.nextEvent()) {
            std::optional<QByteArray> name;
            // Copied only when present, so an unnamed event stays nullopt.
            if (event->name)
                name = event->name->toByteArray();
            events.push_back(Event{name, event->data.toByteArray()});
        }
        std::fill(buffer.begin(), buffer.end(), '#');
    }
    // Hands over the last event when the body stops without a boundary. By now the buffer holds
    // only '#', so this event must come from the decoder's own copy.
    for (Event& event : decoder.finish())
        events.push_back(std::move(event));
    return events;
}

} // namespace

// Every case gives the same events whatever the chunking: whole, cut in two
// at every position, cut in three at every pair of positions for short
// bodies, and byte by byte.
TEST(ServerSentEventDecoder, FramingVariantsDecodeTheSameAtEveryChunkBoundary)
{
    for (const FramingCase& framingCase : framingCases()) {
        SCOPED_TRACE(framingCase.description);
        // ASSERT stops at the first chunking that fails, which keeps one broken case from printing
        // a message for each of its many cuts.
        for (const Chunking& chunking : everyChunking(QByteArray::fromStdString(framingCase.body)))
            ASSERT_EQ(decodeChunks(chunking.chunks), framingCase.expected) << chunking.description;
    }
}

// The views point into the chunk being read where an event lies in it; what
// an unfinished event holds of a chunk is copied before the next one comes.
TEST(ServerSentEventDecoder, ViewsGiveTheSameEventsAfterEachChunkIsGone)
{
    for (const FramingCase& framingCase : framingCases()) {
        SCOPED_TRACE(framingCase.description);
        for (const Chunking& chunking : everyChunking(QByteArray::fromStdString(framingCase.body)))
            ASSERT_EQ(decodeThroughViews(chunking.chunks), framingCase.expected) << chunking.description;
    }
}

TEST(ServerSentEventDecoder, EventsComeOutAsSoonAsTheirBoundaryArrives)
{
    ServerSentEventDecoder decoder;
    EXPECT_TRUE(decoder.append("da").empty());
    EXPECT_TRUE(decoder.append("ta: hello\n").empty());
    EXPECT_EQ(decoder.append("\n"), std::vector<Event>{unnamed("hello")});

    // Half a CR LF CR LF boundary waits for the rest of it.
    EXPECT_TRUE(decoder.append("data: a\r\n\r").empty());
    // The LF completes CR LF CR LF and releases "a"; the rest of the chunk stays pending as the
    // start of the next event.
    EXPECT_EQ(decoder.append("\ndata: b"), std::vector<Event>{unnamed("a")});
    // Nothing is left to drain, as append already returned the finished event.
    EXPECT_TRUE(decoder.drainEvents().empty());
    EXPECT_EQ(decoder.finish(), std::vector<Event>{unnamed("b")});
    // The first finish used up the pending event, so a second must not repeat it.
    EXPECT_TRUE(decoder.finish().empty());
}

// The block is passed without its boundary. A result needs a data line; a comment, a name alone or
// empty input gives nullopt.
TEST(ServerSentEventDecoder, ParsesOneBlock)
{
    EXPECT_EQ(ServerSentEventDecoder::parseEvent("event: x\r\ndata: 1\rdata: 2"), named("x", "1\n2"));
    EXPECT_EQ(ServerSentEventDecoder::parseEvent(": only a comment"), std::nullopt);
    EXPECT_EQ(ServerSentEventDecoder::parseEvent("event: only a name"), std::nullopt);
    EXPECT_EQ(ServerSentEventDecoder::parseEvent(""), std::nullopt);
}

TEST(ServerSentEventDecoder, AnEventThatNeverEndsFailsPastTheEventLimit)
{
    // The body limit is far above the bytes sent here, so only the event limit can cause the
    // failure.
    ServerSentEventDecoder decoder(ServerSentEventDecoder::Limits{.maximumEventBytes = 1000, .maximumBodyBytes = 1'000'000});
    // Finished events of nearly the limit pass.
    const QByteArray nearlyFull = "data: " + QByteArray(990, 'x') + "\n\n";
    // 6 + 990 + 2 = 998 bytes, just under 1000. The same decoder goes on below, so the limit
    // counts per event and not across events.
    EXPECT_EQ(decoder.append(nearlyFull).size(), 1u);

    // 2006 bytes with no line end. In chunks of 64, fifteen make 960 and the sixteenth makes 1024,
    // so the limit is passed well before the input runs out.
    const QByteArray endless = "data: " + QByteArray(2000, 'y');
    try {
        for (const QByteArray& chunk : chunksOf(endless, 64))
            decoder.append(chunk);
        FAIL() << "an unfinished event past the limit was accepted";
    } catch (const ProviderStreamError& error) {
        EXPECT_EQ(error.kind(), ProviderStreamError::Kind::tooLarge);
    }
}

TEST(ServerSentEventDecoder, ABodyPastTheBodyLimitFails)
{
    ServerSentEventDecoder decoder(ServerSentEventDecoder::Limits{.maximumEventBytes = 1000, .maximumBodyBytes = 10'000});
    const QByteArray event = "data: " + QByteArray(92, 'z') + "\n\n";
    ASSERT_EQ(event.size(), 100);
    // 100 events of 100 bytes reach exactly 10,000, which is still allowed; the next one goes past
    // it. Each event is far below the event limit, so the total is what fails.
    for (int count = 0; count < 100; ++count)
        ASSERT_EQ(decoder.append(event).size(), 1u);
    EXPECT_THROW(decoder.append(event), ProviderStreamError);
}

TEST(ServerSentEventDecoder, DefaultLimitsAreGenerous)
{
    ServerSentEventDecoder decoder;
    const QByteArray bigEvent = "data: " + QByteArray(8 * 1024 * 1024, 'a') + "\n\n";
    const std::vector<Event> events = decoder.append(bigEvent);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events.front().data.size(), 8 * 1024 * 1024);
}

// A search that went over the whole unfinished event again for every chunk
// would take minutes here even at memchr's speed, well past the hang limit;
// each byte is looked at a bounded number of times.
TEST(ServerSentEventDecoder, ALongEventInSmallChunksTakesLinearTime)
{
    const QByteArray line = "data: " + QByteArray(60, 'q') + "\r\n";
    QByteArray body;
    while (body.size() < 8 * 1024 * 1024)
        body += line;
    // Follows the CR LF of the last line, forming the only boundary in the body.
    body += "\r\n";

    // Created after the body is built, so that work lies outside the guarded scope.
    const testsupport::ScopedHangGuard guard("decoding one long event");
    ServerSentEventDecoder decoder;
    std::vector<Event> events;
    // A line is 68 bytes, not a multiple of 16, so line ends fall at differing places within the
    // chunks. The min keeps the last slice, 10 bytes long, inside the body.
    for (qsizetype start = 0; start < body.size(); start += 16) {
        for (Event& event : decoder.append(QByteArrayView(body).sliced(start, std::min<qsizetype>(16, body.size() - start))))
            events.push_back(std::move(event));
    }

    ASSERT_EQ(events.size(), 1u);
    // Takes off the closing CR LF to count the lines, 8,388,616 / 68 = 123,362. Each gives 60
    // bytes and a joining LF, except that the last has no LF, hence the - 1: 7,525,081 bytes.
    EXPECT_EQ(events.front().data.size(), (body.size() - 2) / line.size() * 61 - 1);
}

// Leading white space is skipped. A body is undecided while what follows could still grow into a
// field name and its colon, as "dat" or "retry" can. A colon, alone or after a known name, settles
// it as a stream, and the first byte that fits no name settles it the other way. Case counts, so
// "Data: x" is no stream.
TEST(ServerSentEventDecoder, SniffsWhetherABodyIsAnEventStream)
{
    const std::vector<std::pair<QByteArray, BodyKind>> cases{
        {"", BodyKind::undecided},
        {" \t\r\n", BodyKind::undecided},
        {"da", BodyKind::undecided},
        {"retry", BodyKind::undecided},
        {"\n\n  ev", BodyKind::undecided},
        {"data:", BodyKind::eventStream},
        {"\r\n\r\ndata: {}", BodyKind::eventStream},
        {": comment\n", BodyKind::eventStream},
        {"id: 4", BodyKind::eventStream},
        {"event:x", BodyKind::eventStream},
        {"retry:1", BodyKind::eventStream},
        {"abcdef", BodyKind::otherBody},
        {"dat", BodyKind::undecided},
        {"x", BodyKind::otherBody},
        {"{\"error\":{}}", BodyKind::otherBody},
        {"<html><body>", BodyKind::otherBody},
        {"Data: x", BodyKind::otherBody},
        {"\xC3\xA9t\xC3\xA9 long", BodyKind::otherBody},
    };
    for (const auto& [body, expected] : cases)
        EXPECT_EQ(ServerSentEventDecoder::looksLikeEventStream(body), expected) << body.toStdString();
}
