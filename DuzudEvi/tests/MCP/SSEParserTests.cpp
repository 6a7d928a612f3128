/*
 * Drives SSEParser with byte chunks and compares the events that come out. A table covers line
 * ends, fields and chunk borders through parsedEvents, which feeds the chunks and then finishes
 * the body. Further tests call feed and finish directly to pin down when an event is handed over,
 * and check the size cap with a small cap and with the default one.
 */
#include "MCP/MCPError.h"
#include "MCP/SSEParser.h"

#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

using SSEParserEvent = SSEParser::Event;

// Feeds the chunks in turn, then ends the body; every event in order.
std::vector<SSEParserEvent> parsedEvents(SSEParser& parser, const std::vector<QByteArray>& chunks)
{
    std::vector<SSEParserEvent> events;
    for (const QByteArray& chunk : chunks) {
        for (SSEParserEvent& event : parser.feed(chunk))
            events.push_back(std::move(event));
    }
    // finish has to follow the last chunk: it delivers an event whose closing empty line never
    // came.
    for (SSEParserEvent& event : parser.finish())
        events.push_back(std::move(event));
    return events;
}

// A new parser for each call, so no id or half-read line carries over from another case.
std::vector<SSEParserEvent> parsedEvents(const std::vector<QByteArray>& chunks)
{
    SSEParser parser;
    return parsedEvents(parser, chunks);
}

// Takes the data first because each case has some, while name and id are often absent:
// dataEvent("2", {}, "7") is an unnamed event with id 7.
SSEParserEvent dataEvent(const QString& data, std::optional<QString> name = std::nullopt, std::optional<QString> id = std::nullopt)
{
    return SSEParserEvent{std::move(name), data, std::move(id)};
}

} // namespace

namespace duzudevi {

// GoogleTest finds this by argument-dependent lookup, so it has to be in the namespace of the
// event's type. An absent name prints as "-" and an empty one as nothing, which keeps the two
// apart in a failure message.
void PrintTo(const SSEParser::Event& event, std::ostream* out)
{
    *out << "{event=" << event.event.value_or("-").toStdString() << " data=" << event.data.toStdString()
         << " id=" << event.id.value_or("-").toStdString() << "}";
}

} // namespace duzudevi

TEST(SSEParser, ReadsLinesFieldsAndEventsAsTheyArrive)
{
    // Three bytes in UTF-8. The case that cuts it sends the first byte in one chunk and two in the
    // next, so decoding chunk by chunk would yield replacement characters.
    const QByteArray euro = "\xE2\x82\xAC";
    struct Case {
        const char* name;
        std::vector<QByteArray> chunks;
        std::vector<SSEParserEvent> events;
    };
    // In the first case two data lines arrive in separate chunks and are joined by a line feed
    // into "a\nb". The priming case shows that the id p1 also stays with the answer, which has no
    // id line of its own. The literal "data: a\xFF" is closed before "b" because b is a hex digit
    // and would otherwise become part of the escape.
    const std::vector<Case> cases = {
        {"a line ended by CR LF, the next in another chunk", {"data: a\r\n", "data: b\n\n"}, {dataEvent("a\nb")}},
        {"an event name holds for one event only",
         {"event: x\ndata: 1\n\ndata: 2\n\n"},
         {dataEvent("1", "x"), dataEvent("2")}},
        {"an id carries over to later events", {"id: 7\ndata: 1\n\ndata: 2\n\nid: 8\ndata: 3\n\n"},
         {dataEvent("1", {}, "7"), dataEvent("2", {}, "7"), dataEvent("3", {}, "8")}},
        {"a comment and an empty line give nothing", {": keep-alive\n\n"}, {}},
        {"a bare data line is an event with empty data", {"data\n\n"}, {dataEvent("")}},
        {"a priming event with empty data, then the answer",
         {"id: p1\ndata: \n\n", "event: message\ndata: {\"id\":1}\n\n"},
         {dataEvent("", {}, "p1"), dataEvent("{\"id\":1}", "message", "p1")}},
        {"one leading space goes, a second stays", {"data:  two\n\n"}, {dataEvent(" two")}},
        {"no space after the colon", {"data:x\n\n"}, {dataEvent("x")}},
        {"a character cut between chunks is read whole", {"data: " + euro.left(1), euro.mid(1) + "\n\n"},
         {dataEvent(QString::fromUtf8(euro))}},
        {"invalid UTF-8 is replaced", {"data: a\xFF" "b\n\n"}, {dataEvent(QStringLiteral("a\uFFFDb"))}},
        {"the last data line without a line feed comes from finish", {"data: end"}, {dataEvent("end")}},
        {"data lines without an empty line after them come from finish", {"data: a\ndata: b\n"}, {dataEvent("a\nb")}},
        {"a carriage return alone splits nothing", {"data: a\rb\n\n"}, {dataEvent("a\rb")}},
        {"retry and unknown fields are ignored", {"retry: 10\nfoo: bar\ndata: x\n\n"}, {dataEvent("x")}},
        {"an empty line with CR LF ends the event", {"data: x\r\n\r\n"}, {dataEvent("x")}},
        {"a field without value is named whole", {"event\ndata: x\n\n"}, {dataEvent("x", "")}},
        {"each byte in its own chunk", {"d", "a", "t", "a", ":", " ", "z", "\r", "\n", "\n"}, {dataEvent("z")}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(parsedEvents(test.chunks), test.events);
    }
}

TEST(SSEParser, AFeedReturnsOnlyTheEventsItCompletes)
{
    SSEParser parser;

    // One line feed ends the line but not the event, so nothing is returned yet.
    EXPECT_TRUE(parser.feed("data: 1\n").empty());
    // The leading line feed is the empty line that completes the first event. The second is
    // complete within the chunk, and "data: 3" is held back until finish.
    EXPECT_EQ(parser.feed("\ndata: 2\n\ndata: 3"), (std::vector<SSEParserEvent>{dataEvent("1"), dataEvent("2")}));
    EXPECT_EQ(parser.finish(), std::vector<SSEParserEvent>{dataEvent("3")});
    // The parser starts over after the end of a body.
    EXPECT_TRUE(parser.finish().empty());
}

TEST(SSEParser, ALineOrAnEventPastTheCapIsTooLarge)
{
    constexpr qsizetype cap = 64;
    const QByteArray atCap(cap, 'x');
    struct Case {
        const char* name;
        std::vector<QByteArray> chunks;
        bool tooLarge;
    };
    // With a cap of 64, 6 + 58 bytes just fit and 6 + 59 are one too many. Two pieces of 40 make
    // an unfinished line of 80. Two data lines of 40 exceed the cap within one event but pass as
    // separate events, so the count starts again after each event. The CR of a CR LF is not
    // counted.
    const std::vector<Case> cases = {
        // "data: " takes 6 bytes of the line.
        {"a line at the cap", {"data: " + atCap.left(cap - 6) + "\n\n"}, false},
        {"a line one past the cap", {"data: " + atCap.left(cap - 5) + "\n\n"}, true},
        {"an unfinished line past the cap, in pieces", {atCap.left(40), atCap.left(40)}, true},
        {"an event whose lines together pass the cap",
         {"data: " + atCap.left(40) + "\n", "data: " + atCap.left(40) + "\n\n"}, true},
        {"events that together pass the cap, each within it",
         {"data: " + atCap.left(40) + "\n\n", "data: " + atCap.left(40) + "\n\n"}, false},
        {"a CR LF line whose CR alone passes the cap", {"data: " + atCap.left(cap - 6) + "\r\n\n"}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A new parser for each case, so bytes held from one do not count towards the cap of the
        // next.
        SSEParser parser(cap);
        if (!test.tooLarge) {
            EXPECT_NO_THROW(parsedEvents(parser, test.chunks));
            continue;
        }
        try {
            parsedEvents(parser, test.chunks);
            // Reached only if nothing was thrown.
            ADD_FAILURE() << "no failure";
        } catch (const MCPError& error) {
            EXPECT_EQ(error.message(), "The server's answer could not be read: The answer was too large.");
        }
    }
}

TEST(SSEParser, TheDefaultCapIsEightMegabytes)
{
    EXPECT_EQ(SSEParser::defaultMaximumBytes, 8 * 1024 * 1024);
    SSEParser parser;
    // The line is exactly 8,388,608 bytes long: 6 for "data: " and 8,388,602 of data.
    const QByteArray line = "data: " + QByteArray(SSEParser::defaultMaximumBytes - 6, 'y') + "\n\n";

    const std::vector<SSEParserEvent> events = parser.feed(line);

    ASSERT_EQ(events.size(), 1U);
    EXPECT_EQ(events.front().data.size(), SSEParser::defaultMaximumBytes - 6);
    // No line feed is needed for the failure: an unfinished line already throws in feed, one byte
    // past the cap.
    EXPECT_THROW(parser.feed(QByteArray(SSEParser::defaultMaximumBytes + 1, 'z')), MCPError);
}
