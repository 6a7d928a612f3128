/*
 * Checks how agent events become lines of the run log, both in the view model's activity and in
 * the request stored with the chat. Streamed text, tool progress, tool starts and completions,
 * status notes and thinking texts are applied directly to the model, without a server. The tests
 * then compare the live log with the saved copy, which may lag behind while text streams in. Time
 * comes from a field of the fixture, so no test has to wait.
 */
#include "Core/ChatSession/ChatViewModel.h"

#include "Storage/ChatModel.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"

#include "Support/ScopedProjectsEnvironment.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using ToolActionLineKind = ToolActionLine::Kind;

// A view model of a real chat whose request is stored, on a clock the test moves.
class ChatAgentEventsTests : public ::testing::Test {
protected:
    ChatAgentEventsTests()
    {
        auto states = std::make_shared<duzudevi::ChatStateStore>(environment.temp.filePath("app/ZRChats"));
        // Replaces the shared store with one over the temporary folder. This has to come before
        // the chat is created, as createThread() is called on the shared store.
        duzudevi::ChatStore::setSharedForTesting(std::make_unique<duzudevi::ChatStore>([states] { return states; }));
        chat = duzudevi::ChatStore::shared().createThread(std::nullopt, QStringLiteral("Chat"));
        duzudevi::ResumableChatRequest request;
        request.id = QStringLiteral("request-1");
        request.prompt = QStringLiteral("Write the notes");
        // The saved run log is part of this request. Without a stored request, savedLog() would
        // have nothing to read.
        chat->setResumableChatRequest(request);
        // The clock reads now at every call, so a test moves time by assigning that field.
        model = std::make_unique<ChatViewModel>(chat, [this] { return now; });
    }
    ~ChatAgentEventsTests() override
    {
        // The model goes first, then the chat, and only then the shared store the chat was created
        // in.
        model.reset();
        chat.reset();
        duzudevi::ChatStore::resetSharedForTesting();
    }

    static duzudevi::AgentStreamUpdate response(const QString& text, int round = 1)
    {
        return {round, duzudevi::AgentStreamUpdateKind::response, text, std::nullopt};
    }
    // The block index tells apart several tools streamed in one round. The tool name is the same
    // for all of them, so the tests can tell lines apart only by their text.
    static duzudevi::AgentStreamUpdate toolProgress(qint64 blockIndex, const QString& text, int round)
    {
        duzudevi::AgentToolStreamProgress progress;
        progress.blockIndex = blockIndex;
        progress.toolName = QStringLiteral("write_file");
        return {round, duzudevi::AgentStreamUpdateKind::tool, text, progress};
    }
    // The run log as the stored request keeps it.
    std::vector<duzudevi::ResumableChatProgressLine> savedLog() const
    {
        // A stored request that has no log yet counts as an empty log.
        return chat->resumableChatRequest()->progressLog.value_or(std::vector<duzudevi::ResumableChatProgressLine>());
    }
    // Pairs each line's text with its live flag, so one comparison covers content, order and
    // state.
    std::vector<std::pair<QString, bool>> liveness() const
    {
        std::vector<std::pair<QString, bool>> lines;
        for (const auto& line : model->activity().progressLog())
            lines.emplace_back(line.text, line.isLive);
        return lines;
    }

    tests::ScopedProjectsEnvironment environment;
    duzudevi::Date now = duzudevi::Date::fromSecondsSinceReference(800'000'000);
    std::shared_ptr<duzudevi::ChatModel> chat;
    std::unique_ptr<ChatViewModel> model;
};

TEST_F(ChatAgentEventsTests, StreamedTextIsSavedAtMostEveryHalfSecond)
{
    model->applyStreamUpdate(response(QStringLiteral("Writing")));
    ASSERT_EQ(savedLog().size(), 1u) << "the first text is saved at once";

    // Only the saving is held back: the activity shows the new text at once, while the stored
    // request keeps the old one.
    now = now.addingSeconds(0.3);
    model->applyStreamUpdate(response(QStringLiteral("Writing the")));
    EXPECT_EQ(savedLog().front().text, QStringLiteral("Writing")) << "0.3 seconds later nothing is saved";
    EXPECT_EQ(model->activity().progressLog().front().text, QStringLiteral("Writing the"));

    // The interval runs from the last save, not from the last update. This update comes 0.3
    // seconds after the previous one but 0.6 seconds after the save, so it is stored.
    now = now.addingSeconds(0.3);
    model->applyStreamUpdate(response(QStringLiteral("Writing the notes")));
    EXPECT_EQ(savedLog().front().text, QStringLiteral("Writing the notes")) << "0.6 seconds after the first save";
    EXPECT_EQ(model->activity().progressLog().size(), 1u) << "the streamed line is rewritten in place";

    // After five seconds the interval can no longer hold anything back, so the line stays because
    // text made only of whitespace is ignored.
    now = now.addingSeconds(5);
    model->applyStreamUpdate(response(QStringLiteral("  \n")));
    EXPECT_EQ(model->activity().progressLog().front().text, QStringLiteral("Writing the notes"));
}

TEST_F(ChatAgentEventsTests, StartedToolsTakeOverTheStreamedLinesOfTheirRoundAndCompleteInPlace)
{
    model->applyStreamUpdate(toolProgress(0, QStringLiteral("Writing notes.md 12.5 KB"), 2));
    model->applyStreamUpdate(toolProgress(1, QStringLiteral("Writing plan.md 3 bytes"), 2));
    model->applyStreamUpdate(toolProgress(2, QStringLiteral("Writing extra.md"), 2));

    // The tools are reported in the opposite order and without sizes, yet each takes over its own
    // streamed line: call_b turns "Writing plan.md 3 bytes" into "Writing plan.md" at the second
    // place. The third line, which no started tool claims, stays but is no longer live.
    model->applyToolsStarted({{QStringLiteral("call_b"), QStringLiteral("Writing plan.md")},
                              {QStringLiteral("call_a"), QStringLiteral("Writing notes.md")}},
                             2);
    EXPECT_EQ(liveness(), (std::vector<std::pair<QString, bool>>{{QStringLiteral("Writing notes.md"), true},
                                                                  {QStringLiteral("Writing plan.md"), true},
                                                                  {QStringLiteral("Writing extra.md"), false}}));
    // Repeats block 0 of round 2, whose line now belongs to call_a, so this late progress must
    // neither change it nor add another.
    model->applyStreamUpdate(toolProgress(0, QStringLiteral("Writing late.md"), 2));
    EXPECT_EQ(model->activity().progressLog().size(), 3u) << "the round's tools were reported started";

    // Completion finds its line by call ID, so call_a rewrites the first line. The unknown call_z
    // has no line to rewrite and is appended as the fourth, already completed.
    model->applyToolsCompleted({{QStringLiteral("call_a"), QStringLiteral("Wrote notes.md")},
                                {QStringLiteral("call_z"), QStringLiteral("Ran a tool never started")}});
    const auto& log = model->activity().progressLog();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].text, QStringLiteral("Wrote notes.md"));
    EXPECT_EQ(log[0].kind, ToolActionLineKind::toolCompleted);
    EXPECT_FALSE(log[0].isLive);
    EXPECT_EQ(log[3].kind, ToolActionLineKind::toolCompleted);
    // The clock has not moved in this test, so tool events are saved without waiting for the half
    // second that streamed text is subject to.
    ASSERT_EQ(savedLog().size(), 4u);
    EXPECT_EQ(savedLog()[1].text, QStringLiteral("Writing plan.md"));

    // A running tool can still change its text, found by call ID, after another tool of its round
    // has completed.
    model->updateToolLine(QStringLiteral("call_b"), QStringLiteral("Writing plan.md (half)"));
    EXPECT_EQ(model->activity().progressLog()[1].text, QStringLiteral("Writing plan.md (half)"));
}

TEST_F(ChatAgentEventsTests, StatusNotesAndRoundTextsNeverRepeatTheLastLine)
{
    // Five calls leave three lines. The second status note equals the last line and is dropped,
    // and so is the first thinking text, because the streamed response already put the same words
    // there.
    model->applyStatusText(QStringLiteral("Retrying in 4s"));
    model->applyStatusText(QStringLiteral("Retrying in 4s"));
    model->applyStreamUpdate(response(QStringLiteral("Here is the plan.")));
    model->applyThinkingUpdate(QStringLiteral("Here is the plan."), 1);
    model->applyThinkingUpdate(QStringLiteral("Next I write it."), 1);

    const auto& log = model->activity().progressLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].kind, ToolActionLineKind::thinking);
    EXPECT_EQ(log[1].text, QStringLiteral("Here is the plan."));
    EXPECT_EQ(log[2].text, QStringLiteral("Next I write it."));
    EXPECT_EQ(savedLog().size(), 3u);
}

} // namespace
} // namespace vosk::testing
