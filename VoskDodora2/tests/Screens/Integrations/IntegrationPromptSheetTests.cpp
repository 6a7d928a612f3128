/*
 * Checks the rules behind the prompt sheet through its static functions, without building a
 * widget. They cover the label of an argument, when the prompt may be inserted, which values are
 * sent, and how the returned messages become one text. Blank input is treated alike in two of
 * them: it does not satisfy a required argument, and it is not sent.
 */
#include "Screens/Integrations/IntegrationPromptSheet.h"

#include "MCP/MCPContent.h"

#include <gtest/gtest.h>

namespace vosk::testing::integration_prompt_sheet_tests {
namespace {

using duzudevi::CatalogPrompt;
using duzudevi::MCPContent;
using duzudevi::MCPPromptMessage;

// Leaving out the title makes the header fall back to the name.
CatalogPrompt::Argument argument(const QString& name, bool isRequired, std::optional<QString> title = std::nullopt)
{
    CatalogPrompt::Argument made;
    made.name = name;
    made.isRequired = isRequired;
    made.title = std::move(title);
    return made;
}

MCPPromptMessage message(MCPContent::Value content)
{
    return {QStringLiteral("user"), MCPContent{std::move(content)}};
}

TEST(IntegrationPromptSheetTest, ArgumentLabelsAndHeaders)
{
    // A bare name is made readable: the underscore becomes a space and the first letter a capital.
    // A title is used as it stands, markup included, and only gets the suffix for optional
    // arguments.
    EXPECT_EQ(IntegrationPromptSheet::argumentHeader(argument("issue_id", true)), "Issue id");
    EXPECT_EQ(IntegrationPromptSheet::argumentHeader(argument("issue_id", false)), "Issue id (optional)");
    EXPECT_EQ(IntegrationPromptSheet::argumentHeader(argument("x", false, "<b>Style</b>")), "<b>Style</b> (optional)");
}

TEST(IntegrationPromptSheetTest, CanInsertNeedsTextInEveryRequiredArgument)
{
    CatalogPrompt prompt;
    prompt.arguments = {argument("topic", true), argument("tone", false)};
    struct Case {
        const char* what;
        IntegrationPromptSheet::Values values;
        bool isFetching;
        bool canInsert;
    };
    // Only "topic" is required, so a filled "tone" alone is not enough. Spaces, tabs and line
    // breaks count as nothing typed, and a running fetch blocks inserting even with complete
    // values.
    const std::vector<Case> cases{
        {"nothing typed", {}, false, false},
        {"only blanks", {{"topic", " \n\t "}}, false, false},
        {"text", {{"topic", " cats "}}, false, true},
        {"optional only", {{"tone", "dry"}}, false, false},
        {"while fetching", {{"topic", "cats"}}, true, false},
    };
    for (const Case& each : cases)
        EXPECT_EQ(IntegrationPromptSheet::canInsert(prompt, each.values, each.isFetching), each.canInsert) << each.what;
    EXPECT_TRUE(IntegrationPromptSheet::canInsert(CatalogPrompt{}, {}, false)) << "no arguments: at once";
}

TEST(IntegrationPromptSheetTest, SentArgumentsAreTrimmedAndLeaveOutBlanks)
{
    // Only outer whitespace is cut. Values with nothing left are omitted with their key and not
    // sent as empty strings, so three entries become one.
    const IntegrationPromptSheet::Values sent =
        IntegrationPromptSheet::sentArguments({{"topic", "  cats\n"}, {"tone", "   "}, {"style", ""}});
    EXPECT_EQ(sent, (IntegrationPromptSheet::Values{{"topic", "cats"}}));
}

TEST(IntegrationPromptSheetTest, MessagesBecomeTextPartsJoinedByABlankLine)
{
    struct Case {
        const char* what;
        std::vector<MCPPromptMessage> messages;
        QString text;
    };
    // Images, audio and unknown content add no part, so they leave no stray blank line either. A
    // link is labelled by its title, else its name, else its address, followed by the address in
    // angle brackets. Resource text gets its address as a heading line.
    const std::vector<Case> cases{
        {"none", {}, ""},
        {"text and image", {message(MCPContent::Text{"Hello"}), message(MCPContent::Image{"png", "image/png"})},
         "Hello"},
        {"two texts", {message(MCPContent::Text{"One"}), message(MCPContent::Text{"Two"})}, "One\n\nTwo"},
        {"link by name",
         {message(MCPContent::ResourceLink{"file:///a.md", QStringLiteral("a.md"), std::nullopt, {}, {}})},
         "a.md <file:///a.md>"},
        {"link by title",
         {message(MCPContent::ResourceLink{"file:///a.md", QStringLiteral("a.md"), QStringLiteral("A"), {}, {}})},
         "A <file:///a.md>"},
        {"link by address", {message(MCPContent::ResourceLink{"file:///a.md", {}, {}, {}, {}})},
         "file:///a.md <file:///a.md>"},
        {"resource text", {message(MCPContent::ResourceText{"file:///b.txt", std::nullopt, "body"})},
         "file:///b.txt:\nbody"},
        {"only audio and unknown", {message(MCPContent::Audio{"audio/wav"}), message(MCPContent::Unknown{"x"})}, ""},
    };
    for (const Case& each : cases)
        EXPECT_EQ(IntegrationPromptSheet::text(each.messages), each.text) << each.what;
}

} // namespace
} // namespace vosk::testing::integration_prompt_sheet_tests
