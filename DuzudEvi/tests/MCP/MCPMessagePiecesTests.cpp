/*
 * Checks the building blocks of MCP messages: request objects, the client's self-description, the
 * `_meta` block, the per-request headers and the search for a reply in a response body. Expected
 * values are mostly written as JSON text and compared as parsed values, so spacing in the literals
 * has no effect. The version reported by the client comes from process-wide application state, so
 * tests that depend on it pin it with a scoped guard first.
 */
#include "MCPTesting.h"

#include "MCP/MCPMessagePieces.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace duzudevi;
using mcptesting::json;

namespace {

// Sets the application's version for one test and puts the old one back.
class ScopedApplicationVersion {
public:
    // The old version is read in the initialiser list, before the body overwrites it; the
    // destructor then restores it even when an ASSERT leaves the test early.
    explicit ScopedApplicationVersion(const QString& version)
        : m_saved(QCoreApplication::applicationVersion())
    {
        QCoreApplication::setApplicationVersion(version);
    }
    ~ScopedApplicationVersion() { QCoreApplication::setApplicationVersion(m_saved); }

private:
    QString m_saved;
};

} // namespace

TEST(MCPMessagePieces, ARequestWithoutParamsHasNoParamsMemberAtAll)
{
    const JSONValue message = MCPMessagePieces::requestMessage(7, QStringLiteral("tools/list"), std::nullopt);
    EXPECT_EQ(message, json(R"({"jsonrpc": "2.0", "id": 7, "method": "tools/list"})"));
    // Pins the number's kind as well as its value, so an id must stay an integer and not become a
    // floating-point number.
    EXPECT_EQ(message[QStringLiteral("id")]->kind(), JSONValue::Kind::integer);
    EXPECT_FALSE(message[QStringLiteral("params")].has_value());
}

TEST(MCPMessagePieces, ARequestWithParamsCarriesThemAsGiven)
{
    const JSONValue message
        = MCPMessagePieces::requestMessage(1, QStringLiteral("tools/call"), json(R"({"name": "echo"})"));
    EXPECT_EQ(message, json(R"({"jsonrpc": "2.0", "id": 1, "method": "tools/call", "params": {"name": "echo"}})"));
}

TEST(MCPMessagePieces, TheClientDescriptionNamesTheAppAndItsVersion)
{
    {
        // The inner block ends this guard before the next one starts, so the second guard saves
        // the original version and not 3.4.1.
        const ScopedApplicationVersion version(QStringLiteral("3.4.1"));
        EXPECT_EQ(MCPMessagePieces::clientInfo(), json(R"({"name": "Tarnwick", "version": "3.4.1"})"));
    }
    // Braces are needed here: with parentheses the line would declare a function. An empty
    // application version must be reported as 1.0.
    const ScopedApplicationVersion noVersion{QString()};
    EXPECT_EQ(MCPMessagePieces::clientInfo(), json(R"({"name": "Tarnwick", "version": "1.0"})"));
}

TEST(MCPMessagePieces, TheCapabilitiesOfferQuestionsAndAppPages)
{
    EXPECT_EQ(MCPMessagePieces::clientCapabilities(),
              json(R"({"elicitation": {"form": {}, "url": {}},
                       "extensions": {"io.modelcontextprotocol/ui": {"mimeTypes": ["text/html;profile=mcp-app"]}}})"));
    // Comparing addresses requires both calls to return a reference to one shared object, not a
    // fresh one each time.
    EXPECT_EQ(&MCPMessagePieces::clientCapabilities(), &MCPMessagePieces::clientCapabilities());
}

TEST(MCPMessagePieces, MetaIsAddedBesideTheOtherParamsAndKeepsForeignMetaMembers)
{
    const ScopedApplicationVersion version(QStringLiteral("2.0"));
    const JSONValue params = json(R"({"name": "echo", "_meta": {"trace": "abc", "progressToken": "old"}})");

    // Without a token, the caller's own progressToken "old" survives next to the three added
    // members; the call further down passes T-1, which overwrites it while "trace" stays.
    const JSONValue withoutToken
        = JSONValue(MCPMessagePieces::withMeta(*params.objectValue(), QStringLiteral("2026-07-28"), std::nullopt));
    const JSONValue expectedMeta = json(R"({
        "trace": "abc", "progressToken": "old",
        "io.modelcontextprotocol/protocolVersion": "2026-07-28",
        "io.modelcontextprotocol/clientInfo": {"name": "Tarnwick", "version": "2.0"},
        "io.modelcontextprotocol/clientCapabilities": {"elicitation": {"form": {}, "url": {}},
            "extensions": {"io.modelcontextprotocol/ui": {"mimeTypes": ["text/html;profile=mcp-app"]}}}})");
    EXPECT_EQ(withoutToken[QStringLiteral("name")], JSONValue("echo"));
    EXPECT_EQ(withoutToken[QStringLiteral("_meta")], expectedMeta);

    const JSONValue withToken = JSONValue(
        MCPMessagePieces::withMeta(*params.objectValue(), QStringLiteral("2026-07-28"), QStringLiteral("T-1")));
    EXPECT_EQ((*withToken[QStringLiteral("_meta")])[QStringLiteral("progressToken")], JSONValue("T-1"));
    EXPECT_EQ((*withToken[QStringLiteral("_meta")])[QStringLiteral("trace")], JSONValue("abc"));
}

TEST(MCPMessagePieces, MetaThatIsNotAnObjectIsReplacedByTheBlock)
{
    const JSONValue params = json(R"({"_meta": "a string"})");
    const JSONValue result
        = JSONValue(MCPMessagePieces::withMeta(*params.objectValue(), QStringLiteral("2026-07-28"), std::nullopt));
    const JSONValue::Object* meta = (*result[QStringLiteral("_meta")]).objectValue();
    // Stops the test here if `_meta` is not an object, because the following lines dereference the
    // pointer.
    ASSERT_NE(meta, nullptr);
    // Three members are the protocol version, client info and capabilities. The string is dropped,
    // and no progressToken appears because none was passed.
    EXPECT_EQ(meta->size(), 3u);
    EXPECT_EQ(meta->at(QStringLiteral("io.modelcontextprotocol/protocolVersion")), JSONValue("2026-07-28"));
}

TEST(MCPMessagePieces, EraHeadersCarryTheVersionTheMethodAndAnEncodedName)
{
    // The parentheses around the expected map keep the macro from splitting its arguments at the
    // commas inside the braces. Without a name there is no Mcp-Name field.
    EXPECT_EQ(MCPMessagePieces::eraHeaders(QStringLiteral("tools/list"), std::nullopt, QStringLiteral("2026-07-28")),
              (MCPHeaderFields{{QStringLiteral("MCP-Protocol-Version"), QStringLiteral("2026-07-28")},
                               {QStringLiteral("Mcp-Method"), QStringLiteral("tools/list")}}));
    const MCPHeaderFields named = MCPMessagePieces::eraHeaders(QStringLiteral("tools/call"), QStringLiteral("héllo"),
                                                               QStringLiteral("2026-07-28"));
    EXPECT_EQ(named.size(), 3u);
    // The accented letter forces encoding: the UTF-8 bytes of the name, 68 C3 A9 6C 6C 6F, become
    // aMOpbGxv in Base64.
    EXPECT_EQ(named.at(QStringLiteral("Mcp-Name")), QStringLiteral("=?base64?aMOpbGxv?="));
}

TEST(MCPMessagePieces, TheAnswerIsFoundByItsIdAmongWhatTheBodyHolds)
{
    // An empty `id` means the caller has no id to look for; an empty `answer` means nothing may be
    // found.
    struct Case {
        const char* body;
        std::optional<qint64> id;
        std::optional<const char*> answer;
    };
    // An id matches as the integer 12, as 12.0 or as the string "12", but not as 12.5 or " 12". A
    // match also needs a result or error member, and a null result counts. In an array, entries
    // that are not objects are skipped and the first match wins: the request with id 12 and the
    // reply to 11 are passed over, and result 2 is taken before result 3.
    const Case cases[] = {
        {R"({"jsonrpc": "2.0", "id": 12, "result": {}})", 12, R"({"jsonrpc": "2.0", "id": 12, "result": {}})"},
        {R"({"jsonrpc": "2.0", "id": 12, "result": {}})", std::nullopt, std::nullopt},
        {R"({"id": "12", "result": 1})", 12, R"({"id": "12", "result": 1})"},
        {R"({"id": 12.0, "error": {}})", 12, R"({"id": 12.0, "error": {}})"},
        {R"({"id": 12.5, "result": 1})", 12, std::nullopt},
        {R"({"id": " 12", "result": 1})", 12, std::nullopt},
        {R"({"id": 12})", 12, std::nullopt},
        {R"({"id": 12, "method": "ping"})", 12, std::nullopt},
        {R"([])", 12, std::nullopt},
        {R"([{"id": 12, "method": "elicitation/create", "params": {}}, {"id": 11, "result": 1},
             {"id": 12, "result": 2}, {"id": 12, "result": 3}])",
         12, R"({"id": 12, "result": 2})"},
        {R"([["nested"], "text", {"id": 3, "result": null}])", 3, R"({"id": 3, "result": null})"},
        {R"("text")", 1, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<JSONValue> found = MCPMessagePieces::answer(json(c.body), c.id);
        const std::optional<JSONValue> expected = c.answer ? std::optional<JSONValue>(json(*c.answer)) : std::nullopt;
        EXPECT_EQ(found, expected) << c.body;
    }
}
