#include "StreamDecoding/ProviderStreamError.h"
#include "StreamDecoding/ServerSentEventDecoder.h"
#include "StreamDecoding/StreamTesting.h"

#include "ScopedHangGuard.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace duzudevi;
using namespace streamtesting;

namespace {

using BodyKind = ServerSentEventDecoder::BodyKind;

Event named(const char* name, const QByteArray& data)
{
    return Event{QByteArray(name), data};
}

Event unnamed(const QByteArray& data)
{
    return Event{std::nullopt, data};
}

struct FramingCase {
    const char* description;
    std::string body;
    std::vector<Event> expected;
};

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
        {"empty body", "", {}},
    };
}

} // namespace

// Every case gives the same events whatever the chunking: whole, cut in two
// at every position, cut in three at every pair of positions for short
// bodies, and byte by byte.
TEST(ServerSentEventDecoder, FramingVariantsDecodeTheSameAtEveryChunkBoundary)
{
    for (const FramingCase& framingCase : framingCases()) {
        SCOPED_TRACE(framingCase.description);
        const QByteArray body = QByteArray::fromStdString(framingCase.body);
        EXPECT_EQ(decodeChunks({body}), framingCase.expected);
        EXPECT_EQ(decodeChunks(chunksOf(body, 1)), framingCase.expected);
        for (qsizetype first = 0; first <= body.size(); ++first) {
            EXPECT_EQ(decodeChunks(chunksAt(body, {first})), framingCase.expected) << "cut at " << first;
            for (qsizetype second = first; second <= body.size(); ++second)
                ASSERT_EQ(decodeChunks(chunksAt(body, {first, second})), framingCase.expected)
                    << "cuts at " << first << " and " << second;
        }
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
    EXPECT_EQ(decoder.append("\ndata: b"), std::vector<Event>{unnamed("a")});
    EXPECT_TRUE(decoder.drainEvents().empty());
    EXPECT_EQ(decoder.finish(), std::vector<Event>{unnamed("b")});
    EXPECT_TRUE(decoder.finish().empty());
}

TEST(ServerSentEventDecoder, ParsesOneBlock)
{
    EXPECT_EQ(ServerSentEventDecoder::parseEvent("event: x\r\ndata: 1\rdata: 2"), named("x", "1\n2"));
    EXPECT_EQ(ServerSentEventDecoder::parseEvent(": only a comment"), std::nullopt);
    EXPECT_EQ(ServerSentEventDecoder::parseEvent("event: only a name"), std::nullopt);
    EXPECT_EQ(ServerSentEventDecoder::parseEvent(""), std::nullopt);
}

TEST(ServerSentEventDecoder, AnEventThatNeverEndsFailsPastTheEventLimit)
{
    ServerSentEventDecoder decoder(ServerSentEventDecoder::Limits{.maximumEventBytes = 1000, .maximumBodyBytes = 1'000'000});
    // Finished events of nearly the limit pass.
    const QByteArray nearlyFull = "data: " + QByteArray(990, 'x') + "\n\n";
    EXPECT_EQ(decoder.append(nearlyFull).size(), 1u);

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
    body += "\r\n";

    const testsupport::ScopedHangGuard guard("decoding one long event");
    ServerSentEventDecoder decoder;
    std::vector<Event> events;
    for (qsizetype start = 0; start < body.size(); start += 16) {
        for (Event& event : decoder.append(QByteArrayView(body).sliced(start, std::min<qsizetype>(16, body.size() - start))))
            events.push_back(std::move(event));
    }

    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events.front().data.size(), (body.size() - 2) / line.size() * 61 - 1);
}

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
