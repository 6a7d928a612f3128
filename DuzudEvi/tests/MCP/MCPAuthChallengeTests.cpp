/*
 * Checks how the text of an authentication challenge header is taken apart. parseValue reads one
 * parameter value and moves a caller's position past it, parseChallenges turns the whole header
 * into an ordered list of schemes with their parameters, and init picks the Bearer entry and
 * converts its parameters into typed fields. The tests call these functions directly and share no
 * state, so they can run in any order.
 */
#include "MCP/MCPAuthChallenge.h"

#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

using Challenge = MCPAuthChallenge::Challenge;
using Parameters = QMap<QString, QString>;

} // namespace

TEST(MCPAuthChallenge, TheBearerChallengeIsFoundAfterOthers)
{
    const auto challenge = MCPAuthChallenge::init(QStringLiteral(
        R"(Basic realm="files", Bearer resource_metadata="https://mcp.example.com/.well-known/oauth-protected-resource", scope="files:read  files:write", error="invalid_token", error_description="The token expired")"));
    ASSERT_TRUE(challenge.has_value());
    EXPECT_EQ(challenge->resourceMetadata,
              QUrl(QStringLiteral("https://mcp.example.com/.well-known/oauth-protected-resource")));
    // The header has two blanks between the scopes, and the split must not leave an empty entry
    // between them.
    EXPECT_EQ(challenge->scopes, (QStringList{QStringLiteral("files:read"), QStringLiteral("files:write")}));
    EXPECT_EQ(challenge->error, QStringLiteral("invalid_token"));
    EXPECT_EQ(challenge->errorDescription, QStringLiteral("The token expired"));
}

TEST(MCPAuthChallenge, ChallengesReadFromHeaderValues)
{
    struct Case {
        const char* header;
        QList<Challenge> challenges;
    };
    // Parameter names are lower-cased, so "Scope" is stored as "scope". A bare word such as
    // "loose" starts a new challenge, which then takes the scope that follows it. An unclosed
    // quote swallows the rest of the header, comma included, and a repeated name keeps its last
    // value. Blanks are trimmed around unquoted values but kept inside quotes.
    const Case cases[] = {
        {"", {}},
        {"Bearer", {{QStringLiteral("Bearer"), {}}}},
        {R"(Basic realm="a b", Bearer Scope=x)",
         {{QStringLiteral("Basic"), Parameters{{QStringLiteral("realm"), QStringLiteral("a b")}}},
          {QStringLiteral("Bearer"), Parameters{{QStringLiteral("scope"), QStringLiteral("x")}}}}},
        {R"(realm="early", Bearer error="e")",
         {{QStringLiteral("Bearer"), Parameters{{QStringLiteral("error"), QStringLiteral("e")}}}}},
        {R"(Bearer error="a", loose, scope="s")",
         {{QStringLiteral("Bearer"), Parameters{{QStringLiteral("error"), QStringLiteral("a")}}},
          {QStringLiteral("loose"), Parameters{{QStringLiteral("scope"), QStringLiteral("s")}}}}},
        {R"(Bearer error_description="say \"no\" \\ now")",
         {{QStringLiteral("Bearer"), Parameters{{QStringLiteral("error_description"), QStringLiteral(R"(say "no" \ now)")}}}}},
        {R"(Bearer error="never closed, scope=x)",
         {{QStringLiteral("Bearer"), Parameters{{QStringLiteral("error"), QStringLiteral("never closed, scope=x")}}}}},
        {"Bearer  error =\t two words\t , scope=",
         {{QStringLiteral("Bearer"), Parameters{{QStringLiteral("error"), QStringLiteral("two words")},
                                                 {QStringLiteral("scope"), QString()}}}}},
        {R"(Bearer error="first", error="second")",
         {{QStringLiteral("Bearer"), Parameters{{QStringLiteral("error"), QStringLiteral("second")}}}}},
        // A name followed by "=" is a parameter, even after blanks; before any scheme it is dropped.
        {R"(Bearer ="orphan", ,, error=" kept ")", {}},
        // A "=" without a name is skipped; what follows it is read afresh.
        {R"(Bearer, ="orphan" error=" kept ")",
         {{QStringLiteral("Bearer"), {}},
          {QStringLiteral("\"orphan\""), Parameters{{QStringLiteral("error"), QStringLiteral(" kept ")}}}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MCPAuthChallenge::parseChallenges(QString::fromUtf8(c.header)), c.challenges) << c.header;
}

TEST(MCPAuthChallenge, ParameterValuesAdvanceThePosition)
{
    const QString header = QStringLiteral(R"(a= "q\"x" , b)");
    // Position 2 lies just behind "a=", on the blank before the opening quote. The blank is
    // skipped, and the position ends right after the closing quote, leaving the blank and comma to
    // the caller.
    qsizetype position = 2;
    EXPECT_EQ(MCPAuthChallenge::parseValue(header, position), QStringLiteral(R"(q"x)"));
    EXPECT_EQ(header.mid(position), QStringLiteral(" , b"));

    // The text is five characters long, so this position is already its end and the value is
    // empty.
    qsizetype atEnd = 5;
    EXPECT_EQ(MCPAuthChallenge::parseValue(QStringLiteral("a=   "), atEnd), QString());
}

TEST(MCPAuthChallenge, OnlyABearerChallengeCounts)
{
    struct Case {
        std::optional<QString> header;
        std::optional<MCPAuthChallenge> challenge;
    };
    // The scheme matches in any case. An empty scope gives an empty list, not a list holding one
    // empty string. An unusable or relative metadata address is dropped, while the challenge
    // itself still counts.
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral(R"(Basic realm="x")"), std::nullopt},
        {QStringLiteral("bearer"), MCPAuthChallenge{}},
        {QStringLiteral(R"(Bearer scope="")"), MCPAuthChallenge{std::nullopt, QStringList{}, std::nullopt, std::nullopt}},
        {QStringLiteral(R"(Bearer resource_metadata="not an address at all")"), MCPAuthChallenge{}},
        {QStringLiteral(R"(Bearer resource_metadata="/relative/path")"), MCPAuthChallenge{}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MCPAuthChallenge::init(c.header), c.challenge) << c.header.value_or(QStringLiteral("(none)")).toStdString();
}
