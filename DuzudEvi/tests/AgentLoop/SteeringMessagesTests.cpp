/*
 * Pins how messages the user sends during a running task enter the conversation, and when the
 * model is asked to wire up files it just created. Steering texts are trimmed, blanks are dropped,
 * and the rest are put under one lead-in. That text either becomes an extra block in the last
 * message or a user message of its own, depending on the caller's flag and on what the last
 * message holds. The integration probe is built as text, appended as a user message, and gated by
 * a separate check on the round.
 */
#include "WireFormats/WireFormatTesting.h"

#include "AgentLoop/SteeringMessages.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using wireformattesting::json;
using wireformattesting::messages;
namespace Steering = duzudevi::SteeringMessages;

namespace {

// The wording is compared in full, so a change to either lead-in in the tested code has to be
// repeated here.
const char* oneMessageLeadIn =
    "The user sent this message while you were working. Take it into account as you continue the task:";
const char* severalMessagesLeadIn =
    "The user sent these messages while you were working. Take them into account as you continue the task:";

// The exact shape expected of a separate message: content is an array holding one text block, not
// a plain string.
Json userText(const QString& text)
{
    return Json{{"role", "user"}, {"content", Json::array({Json{{"type", "text"}, {"text", text}}})}};
}

} // namespace

TEST(SteeringMessages, TheLeadInFitsTheNumberOfMessages)
{
    EXPECT_EQ(Steering::steeringText({"Use blue."}), QString(oneMessageLeadIn) + "\n\nUse blue.");
    EXPECT_EQ(Steering::steeringText({"Use blue.", "And bigger."}),
              QString(severalMessagesLeadIn) + "\n\nUse blue.\n\nAnd bigger.");
}

TEST(SteeringMessages, SteeringJoinsTheToolResultsOrBecomesAUserMessageOfItsOwn)
{
    const char* toolResults = R"([{"role":"assistant","content":[{"type":"tool_use","id":"t1","name":"read_file","input":{}}]},
        {"role":"user","content":[{"type":"tool_result","tool_use_id":"t1","content":"SUCCESS: x"}]}])";
    const char* assistantLast = R"([{"role":"assistant","content":[{"type":"text","text":"Done"}]}])";
    const char* userWithoutResults = R"([{"role":"user","content":[{"type":"text","text":"Hi"}]}])";
    // Holds a real tool result, but the bare string beside it is no block, and that is enough to
    // rule out joining.
    const char* resultsAmongNonBlocks =
        R"([{"role":"user","content":[{"type":"tool_result","tool_use_id":"t1","content":"x"},"stray"]}])";
    // The word tool_result as plain text must not be mistaken for a result block.
    const char* resultsAsText = R"([{"role":"user","content":"tool_result"}])";

    // The flag afterToolResults is what the caller passes in; joinsLastMessage is the expected
    // outcome.
    struct Case {
        const char* name;
        const char* conversation;
        bool afterToolResults;
        bool joinsLastMessage;
    };
    // The first two rows share one conversation and differ only in the flag, so results at the end
    // don't lead to joining by themselves. The other rows set the flag but lack a fitting last
    // message, and so fall back to a separate one.
    const std::vector<Case> cases = {
        {"after tool results", toolResults, true, true},
        {"at the end of a turn", toolResults, false, false},
        {"last message from the assistant", assistantLast, true, false},
        {"last user message without results", userWithoutResults, true, false},
        {"content holding a non-block", resultsAmongNonBlocks, true, false},
        {"content as text", resultsAsText, true, false},
        {"empty conversation", "[]", true, false},
    };
    const QString expectedText = QString(oneMessageLeadIn) + "\n\nMake it blue.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = messages(c.conversation);
        auto list = before;
        // Two texts go in and one is blank, so the return value is 1. The lead-in follows that
        // count too: expectedText uses the singular form.
        EXPECT_EQ(Steering::appendSteering(list, {"  Make it blue.\n", " \n\t"}, c.afterToolResults), 1);
        if (c.joinsLastMessage) {
            ASSERT_EQ(list.size(), before.size());
            Json expected = before.back();
            // The steering block goes after the tool results, whose own blocks stay unchanged and
            // in order.
            expected["content"].push_back(Json{{"type", "text"}, {"text", expectedText}});
            EXPECT_EQ(list.back(), expected);
        } else {
            ASSERT_EQ(list.size(), before.size() + 1);
            EXPECT_EQ(list.back(), userText(expectedText));
        }
        // Earlier messages must stay untouched. When joining, the last one is left out because it
        // was just extended: of two messages, only the first is compared. For the empty
        // conversation the range is empty and the check holds.
        EXPECT_TRUE(std::equal(before.begin(), before.end() - (c.joinsLastMessage ? 1 : 0), list.begin()));
    }
}

TEST(SteeringMessages, BlankSteeringAddsNothing)
{
    // The list ends in tool results, so a non-blank text with the flag set could have joined here.
    auto list = messages(R"([{"role":"user","content":[{"type":"tool_result","tool_use_id":"t","content":"x"}]}])");
    const auto before = list;
    EXPECT_EQ(Steering::appendSteering(list, {}, true), 0);
    EXPECT_EQ(Steering::appendSteering(list, {"", "  ", "\n"}, false), 0);
    EXPECT_EQ(list, before);

    // Two of three texts count, which selects the plural lead-in, and the dropped blank leaves no
    // extra gap between "one" and "two". With the flag false, they form a separate message despite
    // the tool results before them.
    EXPECT_EQ(Steering::appendSteering(list, {"one", " ", "two"}, false), 2);
    EXPECT_EQ(list.back(), userText(QString(severalMessagesLeadIn) + "\n\none\n\ntwo"));
}

TEST(SteeringMessages, TheIntegrationProbeNamesTheCreatedFiles)
{
    // The paths appear in the order given, separated by a comma and a space.
    const QString expected = "Please integrate the newly created files (Views/A.swift, B.swift) into the app by updating "
                             "the appropriate views, buttons, or navigation. Use modify_file to wire them up.";
    EXPECT_EQ(Steering::integrationProbeText({"Views/A.swift", "B.swift"}), expected);

    // The last message is already from the user, yet the probe is added as a second one and not
    // merged into it.
    auto list = messages(R"([{"role":"user","content":"Build it"}])");
    Steering::appendIntegrationProbe(list, {"Views/A.swift", "B.swift"});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.back(), userText(expected));
}

TEST(SteeringMessages, TheProbeGoesOutOnceAfterACreateOnlyRoundBeforeTheLimit)
{
    struct Case {
        bool onlyCreates;
        bool probed;
        qint64 round;
        qint64 maxRounds;
        bool sends;
    };
    // The round must be below the limit: 9 of 10 sends, 10 of 10 does not. The last two rows stay
    // well below it, so there the earlier probe or the round that did more than create files is
    // what blocks sending.
    const std::vector<Case> cases = {
        {true, false, 3, 10, true},  {true, false, 9, 10, true},  {true, false, 10, 10, false},
        {true, false, 11, 10, false}, {true, true, 3, 10, false}, {false, false, 3, 10, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Steering::shouldSendIntegrationProbe(c.onlyCreates, c.probed, c.round, c.maxRounds), c.sends)
            << c.onlyCreates << c.probed << " round " << c.round << "/" << c.maxRounds;
    }
}
