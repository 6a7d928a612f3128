/*
 * Feeds hand-made stream updates to a ChatResponseStream and compares its state after each step,
 * with no chat or server involved. An update carries its round's whole text so far, and the stream
 * turns the part after the final answer tag into a response with a history index and a date. Tool
 * updates and newer rounds take that response away or replace it, and completing freezes it. The
 * last test checks separately where a response may sit relative to the history.
 */
#include "Core/ChatSession/ChatResponseStream.h"

#include <gtest/gtest.h>

using duzudevi::AgentStreamUpdate;
using duzudevi::AgentStreamUpdateKind;
using duzudevi::ConversationEntry;
using duzudevi::Date;
using vosk::ChatResponseStream;

namespace {

// Two different times, so a check can tell which update gave a response its date.
const Date firstTextAt = Date::fromSecondsSinceReference(800'000'000);
const Date laterAt = firstTextAt.addingSeconds(5);

AgentStreamUpdate response(int round, const QString& text)
{
    return AgentStreamUpdate{round, AgentStreamUpdateKind::response, text, std::nullopt};
}

AgentStreamUpdate tool(int round)
{
    return AgentStreamUpdate{round, AgentStreamUpdateKind::tool, QStringLiteral("Reading main.cpp"), std::nullopt};
}

AgentStreamUpdate thinking(int round)
{
    return AgentStreamUpdate{round, AgentStreamUpdateKind::thinking, QStringLiteral("Let me look."), std::nullopt};
}

// Puts the opening tag before the answer; there is no closing tag, as in a text that is still
// streaming.
QString tagged(const QString& answer)
{
    return QStringLiteral("<quiverbox_final>") + answer;
}

} // namespace

TEST(ChatResponseStreamTests, OnlyTextAfterTheFinalAnswerTagBecomesAResponseWhichThenFollowsTheStream)
{
    ChatResponseStream stream;
    stream.apply(response(0, QStringLiteral("I will fix the parser first.")), 4, firstTextAt);
    EXPECT_FALSE(stream.response) << "no opening tag yet";
    // The tag alone is not enough: a response made here would show as an empty answer.
    stream.apply(response(0, tagged(QStringLiteral(" \n "))), 4, firstTextAt);
    EXPECT_FALSE(stream.response) << "only white space after the tag";

    stream.apply(response(0, tagged(QStringLiteral("Done"))), 4, firstTextAt);
    ASSERT_TRUE(stream.response);
    EXPECT_EQ(*stream.response, (ChatResponseStream::Response{4, firstTextAt, QStringLiteral("Done"), false}));

    // The new text replaces "Done" and is not added to it. Index 9 and the later date are passed
    // in but not taken over, so the answer keeps its place while it grows.
    stream.apply(response(0, tagged(QStringLiteral("Done: the parser  \n"))), 9, laterAt);
    EXPECT_EQ(*stream.response, (ChatResponseStream::Response{4, firstTextAt, QStringLiteral("Done: the parser  \n"), false}))
        << "the index and date stay as made; the text is not trimmed";

    stream.apply(thinking(0), 9, laterAt);
    EXPECT_EQ(stream.response->text, QStringLiteral("Done: the parser  \n"));
}

TEST(ChatResponseStreamTests, ANewerRoundStartsOverAndALaterOneIsIgnored)
{
    ChatResponseStream stream;
    stream.apply(response(2, tagged(QStringLiteral("First try"))), 3, firstTextAt);
    ASSERT_TRUE(stream.response);

    // A higher round counts as a fresh answer, so this time the index and the date do change, from
    // 3 to 5 and to the later time.
    stream.apply(response(3, tagged(QStringLiteral("Second try"))), 5, laterAt);
    EXPECT_EQ(stream.round, 3);
    ASSERT_TRUE(stream.response);
    EXPECT_EQ(*stream.response, (ChatResponseStream::Response{5, laterAt, QStringLiteral("Second try"), false}));

    // Round 2 is behind the current round 3. Without the round check the late tool update would
    // set hasTools and drop the second answer.
    stream.apply(response(2, tagged(QStringLiteral("Late"))), 3, laterAt);
    stream.apply(tool(2), 3, laterAt);
    EXPECT_EQ(stream.response->text, QStringLiteral("Second try")) << "events of an earlier round change nothing";
    EXPECT_FALSE(stream.hasTools);
}

TEST(ChatResponseStreamTests, AfterAToolUpdateTheRoundsAnswerTextIsIgnoredUntilTheNextRound)
{
    ChatResponseStream stream;
    stream.apply(response(2, tagged(QStringLiteral("Let me check"))), 3, firstTextAt);
    // A tool call means the agent is still working, so the text shown so far was not its final
    // answer and goes away.
    stream.apply(tool(2), 3, firstTextAt);
    EXPECT_TRUE(stream.hasTools);
    EXPECT_FALSE(stream.response);

    stream.apply(response(2, tagged(QStringLiteral("Let me check again"))), 3, firstTextAt);
    EXPECT_FALSE(stream.response);

    // Round 3 resets the tool mark, which would otherwise keep the new answer hidden.
    stream.apply(response(3, tagged(QStringLiteral("All green"))), 6, laterAt);
    EXPECT_FALSE(stream.hasTools);
    ASSERT_TRUE(stream.response);
    EXPECT_EQ(stream.response->text, QStringLiteral("All green"));
}

TEST(ChatResponseStreamTests, CompletingFreezesTheAnswerOrRemovesItForAnEmptyText)
{
    ChatResponseStream stream;
    stream.apply(response(1, tagged(QStringLiteral("Done"))), 2, firstTextAt);
    // The final text takes the place of the streamed one; index 2 and the first date stay, and the
    // last field marks the response as complete.
    stream.complete(QStringLiteral("Done: all tests pass.\n"));
    ASSERT_TRUE(stream.response);
    EXPECT_EQ(*stream.response, (ChatResponseStream::Response{2, firstTextAt, QStringLiteral("Done: all tests pass.\n"), true}));

    const ChatResponseStream frozen = stream;
    // Rounds 4 and 5 are newer than round 1 and would normally start over, but completion outranks
    // the round number.
    stream.apply(response(4, tagged(QStringLiteral("More"))), 7, laterAt);
    stream.apply(tool(5), 7, laterAt);
    EXPECT_EQ(stream, frozen) << "a completed answer stays until the whole stream is replaced";

    // Completing again is still possible after the freeze, and a text of white space alone removes
    // the response.
    stream.complete(QStringLiteral(" \n\t"));
    EXPECT_FALSE(stream.response);

    ChatResponseStream nothingStreamed;
    // Without a streamed response there is no index or date to complete, so the text is dropped.
    nothingStreamed.complete(QStringLiteral("An answer that never streamed"));
    EXPECT_FALSE(nothingStreamed.response) << "completing creates nothing";
}

TEST(ChatResponseStreamTests, ASlotFitsPastTheHistoryOrAtItsJustAppendedAnswer)
{
    using Slot = ChatResponseStream::Slot;
    const std::vector<ConversationEntry> history{ConversationEntry::userPrompt(QStringLiteral("Fix it"), firstTextAt),
                                                 ConversationEntry::agentResponse(QStringLiteral("Fixed"), laterAt)};
    // The same two entries in reverse, so that index 1 holds a prompt instead of an answer.
    const std::vector<ConversationEntry> endsWithPrompt{history[1], history[0]};

    // With two entries, index 2 is the next free place and fits whether complete or not. Index 1
    // fits only when complete and when the last entry is an agent's answer, the moment in which
    // the finished answer is already in the history.
    EXPECT_TRUE((Slot{2, false}.fits(history)));
    EXPECT_TRUE((Slot{2, true}.fits(history)));
    EXPECT_TRUE((Slot{1, true}.fits(history)));
    EXPECT_FALSE((Slot{1, false}.fits(history))) << "an incomplete slot one below the count";
    EXPECT_FALSE((Slot{1, true}.fits(endsWithPrompt))) << "the last entry is no answer";
    EXPECT_FALSE((Slot{0, true}.fits(history)));
    EXPECT_FALSE((Slot{3, true}.fits(history)));
    // For an empty history -1 is also one below the count, but there is no last entry that could
    // be the answer.
    EXPECT_FALSE((Slot{-1, true}.fits({})));
    EXPECT_TRUE((Slot{0, false}.fits({})));
}
