/*
 * Sends a prompt to the agent through WorkspaceAskAgent::send, once with the chat free and once
 * with a turn already running. The callback hears whether the send went through and passes that on
 * to putBackUnsent, which puts a refused text back into the chat's draft. The tests then look at
 * the draft and, for the accepted send, at the recorded chat_submitted event.
 */
#include "Core/Workspace/WorkspaceAskAgent.h"

#include "Core/ChatSession/ChatTurnFixture.h"
#include "Core/ChatSession/SignedInHostedModels.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

class WorkspaceAskAgentTest : public ChatTurnFixture {
protected:
    ~WorkspaceAskAgentTest() override { ChatViewModel::forgetNotificationPermissionAskForTesting(); }

    // Asks and waits for the after-send step; none when it never came.
    std::optional<bool> ask(const QString& text)
    {
        // Held by a shared pointer that the callback copies, so the list still exists if the
        // callback comes after the wait below has given up and this method has returned.
        auto heard = std::make_shared<std::vector<std::pair<bool, QString>>>();
        WorkspaceAskAgent::send(*model, text, [this, heard](bool sent, const QString& sentText) {
            heard->emplace_back(sent, sentText);
            WorkspaceAskAgent::putBackUnsent(model->draft(), sent, sentText);
        });
        testsupport::waitUntil([&] { return !heard->empty(); });
        // Demands exactly one call that carries the unchanged text. Anything else gives an empty
        // optional, which equals neither true nor false and so fails both tests.
        if (heard->size() != 1 || heard->front().second != text)
            return std::nullopt;
        return heard->front().first;
    }
};

TEST_F(WorkspaceAskAgentTest, SendsTheTextAsAPromptAskingTheAgentToFix)
{
    SignedInHostedModels signedIn(defaults, server.baseURL());
    scriptText(QStringLiteral("Fixed."));
    // Typed text that has nothing to do with the prompt: it must be neither sent along nor
    // overwritten.
    model->draft().setText(QStringLiteral("half a thought"));

    EXPECT_EQ(ask(QStringLiteral("The publish failed: fix the build.")), true);

    // Waits out the turn, so that the event and the draft are read when the chat has come to rest.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));
    const auto submitted = analytics.client().events(QStringLiteral("chat_submitted"));
    ASSERT_FALSE(submitted.isEmpty());
    EXPECT_EQ(submitted.back().properties.value(QStringLiteral("source")), QStringLiteral("ask_agent_to_fix"));
    EXPECT_EQ(submitted.back().properties.value(QStringLiteral("attachment_count")), 0);
    EXPECT_EQ(model->draft().text(), QStringLiteral("half a thought")) << "a sent prompt leaves the draft alone";
}

TEST_F(WorkspaceAskAgentTest, ARefusedSendGoesBackIntoTheDraftAfterABlankLine)
{
    SignedInHostedModels signedIn(defaults, server.baseURL());
    // With a turn under way the chat refuses another prompt, which is what makes the send below
    // report false.
    startStalledTurn();
    model->draft().setText(QStringLiteral("abc  "));

    EXPECT_EQ(ask(QStringLiteral("Fix the build.")), false);

    // The two spaces after "abc" are gone and one blank line separates the old draft from the
    // prompt that came back.
    EXPECT_EQ(model->draft().text(), QStringLiteral("abc\n\nFix the build."));
    model->pause(Reason::manuallyPaused, QStringLiteral("Paused."));
}

} // namespace
} // namespace vosk::testing
