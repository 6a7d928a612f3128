/*
 * Checks how the params of a server's question are read into a form or a URL question, and how the
 * person's answer is written back as JSON. The tables compare whole values, so a field that is
 * read wrongly fails its row.
 */
#include "MCPTesting.h"

#include "MCP/MCPElicitation.h"
#include "MCP/MCPElicitationResponse.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using mcptesting::json;

namespace {

using MCPElicitationResponseAction = MCPElicitationResponse::Action;

// Gives nullopt for params that do not form a valid question, so bad rows can be compared like
// good ones.
std::optional<MCPElicitation> questionOf(const char* params)
{
    return MCPElicitation::init(json(params));
}

} // namespace

TEST(MCPElicitation, QuestionsAreReadByTheirMode)
{
    struct Case {
        const char* params;
        std::optional<MCPElicitation> question;
    };
    // Without a mode the question is a form, a missing message becomes an empty string, and a
    // missing schema an object without properties. A schema that is present is kept unjudged, even
    // the number 5. URL questions need http or https in either letter case, and a host: "https:"
    // alone is refused.
    const Case cases[] = {
        {R"({"message": "Name?"})",
         MCPElicitation{MCPElicitation::Form{QStringLiteral("Name?"), json(R"({"type": "object", "properties": {}})")}}},
        {R"({"mode": "form", "requestedSchema": 5})", MCPElicitation{MCPElicitation::Form{QString(), JSONValue(5)}}},
        {R"({"message": "Open", "mode": "url", "url": "https://example.com/a?b=1"})",
         MCPElicitation{MCPElicitation::Url{QStringLiteral("Open"), QUrl(QStringLiteral("https://example.com/a?b=1"))}}},
        {R"({"mode": "url", "url": "HTTP://example.com/"})",
         MCPElicitation{MCPElicitation::Url{QString(), QUrl(QStringLiteral("HTTP://example.com/"))}}},
        {R"({"mode": "url", "url": "ftp://example.com/file"})", std::nullopt},
        {R"({"mode": "url", "url": "https:"})", std::nullopt},
        {R"({"mode": "url", "url": 5})", std::nullopt},
        {R"({"mode": "url"})", std::nullopt},
        {R"({"mode": "sampling"})", std::nullopt},
        {R"("form")", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(questionOf(c.params), c.question) << c.params;
    EXPECT_EQ(MCPElicitation::init(std::nullopt), std::nullopt);
}

TEST(MCPElicitationResponse, OnlyAnAcceptedAnswerCarriesContent)
{
    const JSONValue filled = json(R"({"name": "Ana"})");
    struct Case {
        MCPElicitationResponse response;
        const char* answer;
    };
    // Decline and cancel are given content as well, to show that it is dropped. An accept without
    // content omits the key instead of writing null.
    const Case cases[] = {
        {{MCPElicitationResponseAction::accept, filled}, R"({"action": "accept", "content": {"name": "Ana"}})"},
        {{MCPElicitationResponseAction::accept, std::nullopt}, R"({"action": "accept"})"},
        {{MCPElicitationResponseAction::decline, filled}, R"({"action": "decline"})"},
        {{MCPElicitationResponseAction::cancel, filled}, R"({"action": "cancel"})"},
    };
    // Both sides are JSON values, so spacing in the expected text does not matter.
    for (const Case& c : cases)
        EXPECT_EQ(c.response.json(), json(c.answer)) << c.answer;
}

// Matching is case-sensitive: "Accept" yields nothing rather than accept.
TEST(MCPElicitationResponse, ActionsReadOnlyFromTheirExactRawValues)
{
    EXPECT_EQ(MCPElicitationResponse::actionFromRawValue(QStringLiteral("accept")), MCPElicitationResponseAction::accept);
    EXPECT_EQ(MCPElicitationResponse::actionFromRawValue(QStringLiteral("decline")), MCPElicitationResponseAction::decline);
    EXPECT_EQ(MCPElicitationResponse::actionFromRawValue(QStringLiteral("cancel")), MCPElicitationResponseAction::cancel);
    EXPECT_EQ(MCPElicitationResponse::actionFromRawValue(QStringLiteral("Accept")), std::nullopt);
    EXPECT_EQ(MCPElicitationResponse::actionFromRawValue(QString()), std::nullopt);
}
