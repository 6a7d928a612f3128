/*
 * Checks how JSON from tool results and prompt messages turns into typed MCPContent values. Each
 * test parses literal JSON with json(), passes it to one of the readers and compares the outcome
 * with a value built by hand. Many inputs are malformed on purpose: a bad element becomes an
 * Unknown item instead of an error or a gap, while a prompt message without content gives no value
 * at all.
 */
#include "MCPTesting.h"

#include "MCP/MCPPromptMessage.h"
#include "MCP/MCPToolResult.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using mcptesting::json;

namespace {

MCPContent contentOf(const char* element)
{
    return MCPContent::read(json(element));
}

} // namespace

TEST(MCPToolResult, EveryContentElementGivesExactlyOneItem)
{
    struct Case {
        const char* element;
        MCPContent::Value item;
    };
    // A payload that can't be read turns the element into Unknown with its type name, as with the
    // one-character base64 "A". Whitespace inside base64 is dropped first, so "AA AA" decodes like
    // "AAAA" to three zero bytes. A wrongly typed text or mimeType counts as absent. An image
    // without a mimeType is taken as image/png, and a resource with both text and blob reads as
    // text.
    const Case cases[] = {
        {R"({"type": "text", "text": "hi"})", MCPContent::Text{QStringLiteral("hi")}},
        {R"({"type": "text", "text": 5})", MCPContent::Text{QString()}},
        {R"({"type": "image", "data": "A"})", MCPContent::Unknown{QStringLiteral("image")}},
        {R"({"type": "image", "data": "AA AA"})", MCPContent::Image{QByteArray(3, '\0'), QStringLiteral("image/png")}},
        {R"({"type": "image", "data": "iVBO\nRw==", "mimeType": "image/webp"})",
         MCPContent::Image{QByteArray::fromBase64("iVBORw=="), QStringLiteral("image/webp")}},
        {R"({"type": "image"})", MCPContent::Unknown{QStringLiteral("image")}},
        {R"({"type": "audio", "data": "AAAA"})", MCPContent::Audio{QStringLiteral("audio")}},
        {R"({"type": "audio", "mimeType": "audio/wav"})", MCPContent::Audio{QStringLiteral("audio/wav")}},
        {R"({"type": "resource_link", "uri": "file:///a", "name": "a", "mimeType": 3})",
         MCPContent::ResourceLink{QStringLiteral("file:///a"), QStringLiteral("a"), std::nullopt, std::nullopt,
                                  std::nullopt}},
        {R"({"type": "resource_link"})", MCPContent::ResourceLink{}},
        {R"({"type": "resource", "resource": {"uri": "r:1", "blob": "AAAA"}})",
         MCPContent::ResourceBlob{QStringLiteral("r:1"), std::nullopt, QByteArray(3, '\0')}},
        {R"({"type": "resource", "resource": {"uri": "r:1", "mimeType": "text/plain", "text": "t", "blob": "AAAA"}})",
         MCPContent::ResourceText{QStringLiteral("r:1"), QStringLiteral("text/plain"), QStringLiteral("t")}},
        {R"({"type": "resource", "resource": {"uri": "r:1", "blob": "A"}})", MCPContent::Unknown{QStringLiteral("resource")}},
        {R"({"type": "resource", "resource": "r:1"})", MCPContent::Unknown{QStringLiteral("resource")}},
        {R"({"type": "resource"})", MCPContent::Unknown{QStringLiteral("resource")}},
        {R"({"type": "video"})", MCPContent::Unknown{QStringLiteral("video")}},
        {R"({"text": "no type"})", MCPContent::Unknown{QString()}},
        {R"("bare text")", MCPContent::Unknown{QString()}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(contentOf(c.element), MCPContent{c.item}) << c.element;
}

TEST(MCPToolResult, TheResultKeepsOrderStructuredContentErrorFlagAndRawObject)
{
    // The bare 7 is not an object, yet it keeps its place between the two texts as an Unknown with
    // an empty type, so positions in content match positions in the server's array.
    const JSONValue raw = json(R"({"content": [{"type": "text", "text": "a"}, 7, {"type": "text", "text": "b"}],
                                   "structuredContent": {"n": 1}, "isError": true})");
    const MCPToolResult result = MCPToolResult::init(raw);
    const std::vector<MCPContent> expected{{MCPContent::Text{QStringLiteral("a")}}, {MCPContent::Unknown{}},
                                           {MCPContent::Text{QStringLiteral("b")}}};
    EXPECT_EQ(result.content, expected);
    EXPECT_EQ(result.structuredContent, json(R"({"n": 1})"));
    EXPECT_TRUE(result.isError);
    EXPECT_EQ(result.raw, raw);
}

TEST(MCPToolResult, OddResultsReadAsEmptyAndNotFailed)
{
    // Only a JSON true sets the error flag, so the string "true" leaves it false. A null
    // structuredContent counts as absent, content that is not an array gives no items, and a
    // result that is not an object reads like {}.
    for (const char* text : {R"({})", R"({"content": "text", "structuredContent": null, "isError": "true"})", R"([1])"}) {
        const MCPToolResult result = MCPToolResult::init(json(text));
        EXPECT_TRUE(result.content.empty()) << text;
        EXPECT_FALSE(result.structuredContent.has_value()) << text;
        EXPECT_FALSE(result.isError) << text;
    }
}

TEST(MCPPromptMessage, AnEntryNeedsContentAndDefaultsItsRoleToUser)
{
    EXPECT_EQ(MCPPromptMessage::init(json(R"({"content": {"type": "text", "text": "hi"}})")),
              (MCPPromptMessage{QStringLiteral("user"), {MCPContent::Text{QStringLiteral("hi")}}}));
    // Content that is present but unreadable still makes a message, holding an Unknown item. Only
    // a missing content key, or an entry that is not an object, gives nullopt below.
    EXPECT_EQ(MCPPromptMessage::init(json(R"({"role": "assistant", "content": "plain"})")),
              (MCPPromptMessage{QStringLiteral("assistant"), {MCPContent::Unknown{}}}));
    EXPECT_EQ(MCPPromptMessage::init(json(R"({"role": "user"})")), std::nullopt);
    EXPECT_EQ(MCPPromptMessage::init(json(R"("content")")), std::nullopt);
}
