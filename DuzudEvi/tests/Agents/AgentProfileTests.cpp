/*
 * Builds AgentProfile values with small fixtures and checks how a profile reshapes what the host
 * supplies: its tool list, its system prompt and the round limit. Tool tests pass a host list
 * through applied() and compare names and cache markers separately, so a failure shows whether
 * selection or marker placement went wrong. The profiles are built by one helper whose defaults
 * leave a test to state just the arguments it is about.
 */
#include "Agents/AgentProfile.h"

#include <gtest/gtest.h>
#include <limits>

using namespace duzudevi;

namespace {

using Mode = AgentProfile::SystemPromptMode;
using Policy = AgentProfile::ModelPolicy;
using Tools = AgentProfile::ToolDefinitions;

Json tool(const char* name)
{
    return Json{{"name", name}, {"description", std::string("does ") + name}};
}

// The marker can be chosen so that a test can tell whose marker ended up on a definition, not just
// that one is there.
Json markedTool(const char* name, Json marker = Json{{"type", "ephemeral"}})
{
    Json definition = tool(name);
    definition["cache_control"] = std::move(marker);
    return definition;
}

// An allowedToolNames of nullopt means no filter, while an empty set is a filter that lets no host
// tool through.
AgentProfile profile(std::optional<QSet<QString>> allowedToolNames, Tools runTools, qint64 maxRounds = 10,
                     Mode mode = Mode::own)
{
    return AgentProfile(QStringLiteral("reviewer"), QStringLiteral("Review the change."), std::move(allowedToolNames),
                        Policy::inherit(), maxRounds, mode, std::move(runTools));
}

std::vector<std::string> namesOf(const Tools& tools)
{
    std::vector<std::string> names;
    for (const Json& definition : tools)
        names.push_back(definition.value("name", "<none>"));
    return names;
}

std::vector<bool> markersOf(const Tools& tools)
{
    std::vector<bool> markers;
    for (const Json& definition : tools)
        markers.push_back(definition.contains("cache_control"));
    return markers;
}

} // namespace

TEST(AgentProfile, WithoutFilterOrRunToolsTheHostListIsUntouched)
{
    // The marker sits on the middle tool and carries an extra ttl, so moving it to the end or
    // rebuilding it would break the equality.
    const Tools host = {tool("A"), markedTool("B", Json{{"type", "ephemeral"}, {"ttl", "1h"}}), tool("C")};
    EXPECT_EQ(profile(std::nullopt, {}).applied(host), host);
}

TEST(AgentProfile, FiltersHostToolsAndAppendsRunTools)
{
    // The last two definitions have no usable name: one lacks it, the other holds the number 7,
    // which the allowed string "7" below must not match.
    const Tools host = {tool("A"), tool("B"), tool("C"), Json{{"description", "nameless"}}, Json{{"name", 7}}};

    EXPECT_EQ(namesOf(profile(QSet<QString>{}, {tool("R1"), tool("R2")}).applied(host)),
              (std::vector<std::string>{"R1", "R2"}));
    // The result follows the host's order, not the filter's: "C" and "A" are allowed, and A, C
    // come out before the run tool.
    EXPECT_EQ(namesOf(profile(QSet<QString>{"C", "A", "7"}, {tool("R")}).applied(host)),
              (std::vector<std::string>{"A", "C", "R"}));
    // Without a filter every host definition stays, named or not.
    EXPECT_EQ(profile(std::nullopt, {tool("R")}).applied(host).size(), host.size() + 1);
}

TEST(AgentProfile, TheHostsCacheMarkerMovesToTheLastDefinition)
{
    const QSet<QString> allowed{"A", "C"};

    const Tools marked = profile(allowed, {tool("R")}).applied({tool("A"), tool("B"), markedTool("C")});
    EXPECT_EQ(namesOf(marked), (std::vector<std::string>{"A", "C", "R"}));
    EXPECT_EQ(markersOf(marked), (std::vector<bool>{false, false, true}));
    // The whole marker travels from C to R, so its value is compared as well as its position.
    EXPECT_EQ(marked.back()["cache_control"], (Json{{"type", "ephemeral"}}));

    // A marker on a host tool that is filtered out still counts.
    const Tools markedOnDropped = profile(allowed, {}).applied({tool("A"), markedTool("B"), tool("C")});
    // B carried the marker and is gone, yet C, now last, has to receive it.
    EXPECT_EQ(markersOf(markedOnDropped), (std::vector<bool>{false, true}));

    // Without a host marker, none survives, not even the run tool's own.
    const Tools unmarked =
        profile(allowed, {markedTool("R", Json{{"type", "persistent"}})}).applied({tool("A"), tool("B"), tool("C")});
    EXPECT_EQ(namesOf(unmarked), (std::vector<std::string>{"A", "C", "R"}));
    EXPECT_EQ(markersOf(unmarked), (std::vector<bool>{false, false, false}));

    // With every host tool filtered out and no run tools, there is no last definition to mark, and
    // the result must simply be empty.
    EXPECT_TRUE(profile(QSet<QString>{}, {}).applied({markedTool("A")}).empty());
}

TEST(AgentProfile, RunToolNamesAreTheStringNames)
{
    // The numeric name and the empty object are skipped without an error, and the valid names
    // around them are kept.
    const AgentProfile withTools = profile(std::nullopt, {tool("R1"), Json{{"name", 3}}, Json::object(), tool("R2")});
    EXPECT_EQ(withTools.runToolNames(), (QSet<QString>{"R1", "R2"}));
}

TEST(AgentProfile, RoundLimitIsAtLeastOne)
{
    // Zero and negative values are raised to 1, down to the smallest qint64; the largest one must
    // pass through without overflowing.
    for (const auto& [given, held] : std::vector<std::pair<qint64, qint64>>{
             {0, 1},
             {-5, 1},
             {std::numeric_limits<qint64>::min(), 1},
             {1, 1},
             {40, 40},
             {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()}}) {
        EXPECT_EQ(profile(std::nullopt, {}, given).maxRounds(), held) << given;
    }
}

TEST(AgentProfile, SystemPromptCombinesWithTheHostsByMode)
{
    EXPECT_EQ(profile(std::nullopt, {}, 1, Mode::own).systemPromptForHost("Host prompt."),
              QStringLiteral("Review the change."));
    EXPECT_EQ(profile(std::nullopt, {}, 1, Mode::hostThenOwn).systemPromptForHost("Host prompt."),
              QStringLiteral("Host prompt.\n\nReview the change."));
    // An empty host prompt does not remove the separator, so the combined text starts with the two
    // newlines.
    EXPECT_EQ(profile(std::nullopt, {}, 1, Mode::hostThenOwn).systemPromptForHost(QString()),
              QStringLiteral("\n\nReview the change."));
}

TEST(AgentProfile, ModelPoliciesCompareByCaseAndIdentifier)
{
    EXPECT_EQ(Policy::model("gpt-5"), Policy::model("gpt-5"));
    EXPECT_NE(Policy::model("gpt-5"), Policy::model("claude"));
    // An empty identifier is still an explicit model choice and must not be taken for inherit.
    EXPECT_NE(Policy::model(""), Policy::inherit());
    EXPECT_EQ(Policy::inherit(), Policy::inherit());
    EXPECT_TRUE(Policy::inherit().isInherit());
    EXPECT_EQ(Policy::model("gpt-5").modelIdentifier(), QStringLiteral("gpt-5"));
}
