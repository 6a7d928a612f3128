/*
 * Checks the texts shown for one tool of an integration, all worked out by make() from the
 * catalog's tool and an optional entry. The tests build a tool with tool(), vary one aspect, and
 * compare the description, the read-only row, the name it is called by and the printed parameters.
 * No widget or event loop is involved.
 */
#include "Screens/Integrations/IntegrationToolDetailState.h"

#include <gtest/gtest.h>

namespace vosk::testing::integration_tool_detail_state_tests {
namespace {

using duzudevi::CatalogTool;
using duzudevi::JSONValue;

// Annotations exist only when readOnly is given, which keeps "says nothing" apart from "says
// false".
CatalogTool tool(std::optional<QString> description, std::optional<bool> readOnly)
{
    CatalogTool made;
    made.name = QStringLiteral("find_notes");
    made.description = std::move(description);
    if (readOnly) {
        made.annotations.emplace();
        made.annotations->readOnlyHint = readOnly;
    }
    // "$id" is listed after "type" to show the sorting, and its value has a slash to show that it
    // isn't escaped.
    made.inputSchema = JSONValue::object({{"type", QStringLiteral("object")}, {"$id", QStringLiteral("a/b")}});
    return made;
}

TEST(IntegrationToolDetailStateTest, DescriptionAndChangesRowFollowTheTool)
{
    struct Case {
        const char* what;
        CatalogTool tool;
        std::optional<QString> description;
        bool showsChanges;
    };
    // An empty description counts as none, and a hint of false shows no row, just like a missing
    // hint.
    const std::vector<Case> cases{
        {"absent", tool(std::nullopt, std::nullopt), std::nullopt, false},
        {"empty", tool(QString(), false), std::nullopt, false},
        {"read-only", tool(QStringLiteral("Finds <notes>."), true), QStringLiteral("Finds <notes>."), true},
    };
    for (const Case& each : cases) {
        const auto state = IntegrationToolDetailState::make(each.tool, std::nullopt);
        EXPECT_EQ(state.description, each.description) << each.what;
        EXPECT_EQ(state.showsChangesNothing, each.showsChanges) << each.what;
        EXPECT_EQ(state.title, "Find notes");
    }
}

// The entry maps a tool's own name to the name it is offered under. Without an entry, or without
// this tool in it, the own name is used.
TEST(IntegrationToolDetailStateTest, CalledAsIsTheEntrysNameWhenItOffersTheTool)
{
    IntegrationTools::Entry entry;
    entry.names = {{QStringLiteral("find_notes"), QStringLiteral("notes__find_notes")}};
    EXPECT_EQ(IntegrationToolDetailState::make(tool(std::nullopt, std::nullopt), entry).calledAs, "notes__find_notes");
    entry.names.clear();
    EXPECT_EQ(IntegrationToolDetailState::make(tool(std::nullopt, std::nullopt), entry).calledAs, "find_notes");
    EXPECT_EQ(IntegrationToolDetailState::make(tool(std::nullopt, std::nullopt), std::nullopt).calledAs, "find_notes");
}

TEST(IntegrationToolDetailStateTest, ParametersArePrettySortedAndKeepSlashes)
{
    const QString parameters = IntegrationToolDetailState::make(tool(std::nullopt, std::nullopt), std::nullopt).parameters;
    // "$" sorts before letters, so "$id" must come first.
    EXPECT_LT(parameters.indexOf("\"$id\""), parameters.indexOf("\"type\""));
    // JSON also allows a slash to be written with a backslash before it, which would be harder to
    // read here.
    EXPECT_TRUE(parameters.contains("\"a/b\""));
    EXPECT_TRUE(parameters.contains('\n'));
}

} // namespace
} // namespace vosk::testing::integration_tool_detail_state_tests
