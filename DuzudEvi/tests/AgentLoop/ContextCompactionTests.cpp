/*
 * Checks when a conversation is compacted and which texts and messages are built for it. A window
 * size is looked up by model, from fixed names for OpenAI or from the catalogues held in
 * AIProviderSettings for hosted tiers, and eight tenths of it is the token count at which
 * compaction starts. The request for a summary is the old conversation plus a handover message;
 * the summary that comes back is framed and becomes the single message the conversation goes on
 * from. The catalogues are shared state, so tests that depend on them use a fixture that resets
 * it.
 */
#include "AgentLoop/CompactionReason.h"
#include "AgentLoop/ContextCompaction.h"
#include "ChatGPTAuth/AIProviderSettings.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace duzudevi;

namespace {

HostedModel hostedModel(const QString& id, std::optional<qint64> contextWindow)
{
    // The window is the value the lookups below depend on. Passing none describes a model that is
    // listed without a size.
    return HostedModel{.id = id, .displayName = id, .requestFormat = AIProviderRequestFormat::openAIChatCompletions,
                       .contextWindow = contextWindow, .acceptsImages = false};
}

Json textMessage(const QString& role, const Json& content)
{
    return Json{{"role", role}, {"content", content}};
}

// Checks that the message is a single user text block, then returns the text so callers can
// compare plain strings. The checks are EXPECT because the fatal ASSERT macros need a function
// returning void.
QString onlyText(const Json& message)
{
    EXPECT_EQ(message["role"], "user");
    EXPECT_EQ(message["content"].size(), 1u);
    EXPECT_EQ(message["content"][0]["type"], "text");
    return QString::fromStdString(message["content"][0]["text"].get_ref<const std::string&>());
}

// Resetting before a test hides catalogues left by an earlier one, and resetting afterwards keeps
// this test's catalogues from reaching later ones.
class ContextCompactionTest : public ::testing::Test {
protected:
    void SetUp() override { AIProviderSettings::resetForTesting(); }
    void TearDown() override { AIProviderSettings::resetForTesting(); }
};

} // namespace

TEST(CompactionReason, RawValuesAreTheLogFieldsAndUnknownTextsGiveNone)
{
    const std::vector<std::pair<CompactionReason, QString>> cases = {
        {CompactionReason::requested, "requested"},
        {CompactionReason::agent, "agent"},
        {CompactionReason::threshold, "threshold"},
        {CompactionReason::overflow, "overflow"},
    };
    for (const auto& [reason, raw] : cases) {
        EXPECT_EQ(enumToString(reason), raw);
        EXPECT_EQ(enumFromString<CompactionReason>(raw), reason);
    }
    // Matching is exact in case: "agent" is a value and "Agent" is not. Unknown text gives no
    // value instead of a default reason.
    EXPECT_EQ(enumFromString<CompactionReason>("Agent"), std::nullopt);
    EXPECT_EQ(enumFromString<CompactionReason>(""), std::nullopt);
}

TEST_F(ContextCompactionTest, OpenAIWindowsDependOnTheModelAndHowOpenAIIsReached)
{
    struct Case {
        QString model;
        std::optional<qint64> chatGPT;
        std::optional<qint64> apiKey;
    };
    // Names are matched exactly, so "GPT-5.5" is unknown although "gpt-5.5" is listed. An unknown
    // model gives no window, and without a window nothing is compacted. The route matters most for
    // gpt-5.5, which drops from 1,050,000 to 272,000 through ChatGPT.
    const std::vector<Case> cases = {
        {"gpt-6-astra", 872'000, 1'050'000}, {"gpt-6-sol", 872'000, 1'050'000},
        {"gpt-6-luna", 872'000, 1'050'000},  {"gpt-5.6-sol", 872'000, 1'050'000},
        {"gpt-5.6-terra", 872'000, 1'050'000}, {"gpt-5.6-luna", 872'000, 1'050'000},
        {"gpt-5.5", 272'000, 1'050'000},     {"GPT-5.5", std::nullopt, std::nullopt},
        {"gpt-4o", std::nullopt, std::nullopt}, {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model.toStdString());
        EXPECT_EQ(ContextCompaction::contextWindow(AIProvider::openAI, c.model, true), c.chatGPT);
        EXPECT_EQ(ContextCompaction::contextWindow(AIProvider::openAI, c.model, false), c.apiKey);
    }
}

TEST_F(ContextCompactionTest, HostedWindowsComeFromTheTiersOwnCatalogue)
{
    // The model free-b is listed without a window. Its lookup gives the same empty answer as a
    // model missing from the catalogue, so a caller cannot tell the two apart.
    AIProviderSettings::setFreeModelCatalog(
        HostedModelCatalog({hostedModel("free-a", 64'000), hostedModel("free-b", std::nullopt)}, std::nullopt));
    AIProviderSettings::setPremiumModelCatalog(HostedModelCatalog({hostedModel("premium-a", 400'000)}, std::nullopt));

    // The ChatGPT flag concerns OpenAI only; running both values shows that it changes nothing for
    // hosted tiers.
    for (const bool chatGPT : {true, false}) {
        EXPECT_EQ(ContextCompaction::contextWindow(AIProvider::freeModels, "free-a", chatGPT), 64'000);
        EXPECT_EQ(ContextCompaction::contextWindow(AIProvider::freeModels, "free-b", chatGPT), std::nullopt);
        EXPECT_EQ(ContextCompaction::contextWindow(AIProvider::freeModels, "premium-a", chatGPT), std::nullopt);
        EXPECT_EQ(ContextCompaction::contextWindow(AIProvider::premiumModels, "premium-a", chatGPT), 400'000);
        EXPECT_EQ(ContextCompaction::contextWindow(AIProvider::premiumModels, "free-a", chatGPT), std::nullopt);
    }
}

TEST(ContextCompaction, ThresholdIsEightTenthsOfTheWindowTruncated)
{
    EXPECT_EQ(ContextCompaction::thresholdTokens(872'000), 697'600);
    EXPECT_EQ(ContextCompaction::thresholdTokens(272'000), 217'600);
    EXPECT_EQ(ContextCompaction::thresholdTokens(1'050'000), 840'000);
    // The fraction is dropped, not rounded: 1 gives 0.8 and so 0, while 9 gives 7.2 and so 7.
    EXPECT_EQ(ContextCompaction::thresholdTokens(1), 0);
    EXPECT_EQ(ContextCompaction::thresholdTokens(9), 7);

    struct Case {
        std::optional<qint64> tokens;
        std::optional<qint64> window;
        bool compacts;
    };
    // Reaching the threshold is enough: 697,600 of 872,000 compacts and one token less does not. A
    // missing count or window never compacts. The window must also be above zero, or 0 of 0 would
    // pass and so would 5 of -10, whose threshold is negative. A window of 1 has threshold 0, so
    // even a count of 0 compacts.
    const std::vector<Case> cases = {
        {697'600, 872'000, true}, {697'599, 872'000, false}, {900'000, 872'000, true},
        {std::nullopt, 872'000, false}, {697'600, std::nullopt, false}, {0, 0, false},
        {5, -10, false}, {0, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContextCompaction::shouldCompact(c.tokens, c.window), c.compacts)
            << c.tokens.value_or(-1) << " of " << c.window.value_or(-1);
}

TEST(ContextCompaction, CompactContextToolDefinition)
{
    // The definition is compared whole, so any change of wording must be made here too. The focus
    // is not required, in line with the optional focus of the handover instruction.
    const Json expected = Json::parse(R"({
        "name": "compact_context",
        "description": "Compact the conversation: everything so far is replaced, before your next round, by a summary of it, so the chat fits the context window again. Call it only when the user asks you to compact, summarise or free up the context, or says the chat is getting too long.",
        "input_schema": {
            "type": "object",
            "properties": {
                "focus": {
                    "type": "string",
                    "description": "Optional: what the summary must be sure to keep, when the user said what matters to them."
                }
            },
            "required": []
        }
    })");
    EXPECT_EQ(ContextCompaction::compactContextTool(), expected);
}

TEST(ContextCompaction, HandoverInstructionAndItsFocus)
{
    const QString instruction = ContextCompaction::handoverInstruction(std::nullopt);
    // The length guards the whole text while the checks below look at its start, its end and the
    // seams between sections. An edit to the instruction changes this number.
    EXPECT_EQ(instruction.size(), 1634);
    EXPECT_TRUE(
        instruction.startsWith("Stop working on the project. The conversation so far is about to be compacted: "));
    EXPECT_TRUE(instruction.contains("no closing remarks.\n\n1. **Request**: what the user asked for"));
    EXPECT_TRUE(instruction.contains("Say \"no git activity\" if there was none.\n5. **Problems**"));
    EXPECT_TRUE(instruction.contains("as a list the agent can act on.\n\nKeep every detail"));
    EXPECT_TRUE(instruction.endsWith("beyond the lines that matter."));

    // A focus that is null or only whitespace counts as none. Otherwise its ends are trimmed and
    // it is added as a last paragraph.
    EXPECT_EQ(ContextCompaction::handoverInstruction(QStringLiteral(" \n\t\n ")), instruction);
    EXPECT_EQ(ContextCompaction::handoverInstruction(QString()), instruction);
    EXPECT_EQ(ContextCompaction::handoverInstruction(QStringLiteral("\n  the API design \n")),
              instruction + "\n\nThe user asked for particular attention to: the API design");

    EXPECT_EQ(onlyText(ContextCompaction::handoverMessage(QStringLiteral("tests"))),
              ContextCompaction::handoverInstruction(QStringLiteral("tests")));
}

TEST(ContextCompaction, SummaryRequestDropsCacheMarksOnlyWhereTheyAre)
{
    // The mark sits on one block of a list; the image beside it must come through unchanged.
    const Json marked = textMessage("user", Json::parse(R"([
        {"type": "text", "text": "a", "cache_control": {"type": "ephemeral"}},
        {"type": "image", "source": {"data": "x"}}])"));
    const Json unmarked = textMessage("assistant", Json::parse(R"([{"type": "text", "text": "b"}])"));
    // Content can also be a plain string instead of a list of blocks, and removing the marks has
    // to leave that form alone.
    const Json plain = textMessage("user", "just text");

    const std::vector<Json> request =
        ContextCompaction::summaryRequestMessages({marked, unmarked, plain}, QStringLiteral("keep the plan"));

    ASSERT_EQ(request.size(), 4u);
    EXPECT_EQ(request[0], textMessage("user", Json::parse(R"([
        {"type": "text", "text": "a"},
        {"type": "image", "source": {"data": "x"}}])")));
    EXPECT_EQ(request[1], unmarked);
    EXPECT_EQ(request[2], plain);
    EXPECT_EQ(request[3], ContextCompaction::handoverMessage(QStringLiteral("keep the plan")));
    // With no history the request is still valid: it holds just the handover message.
    EXPECT_EQ(ContextCompaction::summaryRequestMessages({}, std::nullopt),
              std::vector<Json>{ContextCompaction::handoverMessage(std::nullopt)});
}

TEST(ContextCompaction, SummaryFramingAndContinuation)
{
    const QString opening = QStringLiteral(
        "===== CONVERSATION SUMMARY =====\nThe conversation before this point was compacted to fit the context "
        "window. This summary is everything that remains of it; treat it as the record of what was asked, decided and "
        "done. The project's files are as the summary leaves them: read a file before changing it, rather than "
        "relying on a version you remember.");
    const QString closing = QStringLiteral("===== END OF CONVERSATION SUMMARY =====");

    // The summary is trimmed before framing. Two newlines go before it and one after, so an empty
    // summary leaves three newlines in a row between the opening and the closing line.
    EXPECT_EQ(ContextCompaction::summaryFraming("\n\n  1. Request: x\n\n"), opening + "\n\n1. Request: x\n" + closing);
    EXPECT_EQ(ContextCompaction::summaryFraming(""), opening + "\n\n\n" + closing);

    // The framed summary and the order to continue share one user message, so the next request
    // starts with a single user turn.
    const std::vector<Json> continuation = ContextCompaction::continuationMessages(" Notes ");
    ASSERT_EQ(continuation.size(), 1u);
    EXPECT_EQ(onlyText(continuation[0]),
              opening + "\n\nNotes\n" + closing
                  + "\n\nContinue the current request from where the summary leaves off. If it was finished, say so "
                    "briefly.");
}

TEST(ContextCompaction, StatusTexts)
{
    EXPECT_EQ(ContextCompaction::compactingStatus, "Compacting context...");
    // The length confirms that the text ends at "without", with no trailing dots like those of the
    // status above.
    EXPECT_EQ(ContextCompaction::compactionFailedStatus.size(), 49);
    EXPECT_EQ(ContextCompaction::compactionFailedStatus, "Could not compact the context; continuing without");
}
