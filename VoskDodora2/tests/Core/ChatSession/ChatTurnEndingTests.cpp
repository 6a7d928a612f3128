/*
 * Checks what the end of a chat turn leaves behind: history entries, analytics events,
 * notifications, hand-offs and the model pick. Most tests script the fake server's answers in
 * order, run a turn through the fixture, and then read the recorders. The test of answers without
 * text instead stalls the request and hands the view model a result directly, which lets it set
 * fields that a scripted answer would not. The tests use process-wide stores, so the class
 * destructor and the markRead calls clean up after each of them.
 */
#include "Core/ChatSession/ChatTurnFixture.h"

#include "Core/Accounts/FreeSips.h"
#include "Core/Ads/ChatAds.h"
#include "Core/Models/HostedModels.h"
#include "Core/Accounts/ModelLimitSwitch.h"
#include "Support/HostedModelsTesting.h"

namespace vosk::testing {
namespace {

using EntryType = duzudevi::ConversationEntry::EntryType;
using ToolActionLineKind = ToolActionLine::Kind;

// The ends of turns: what the answer leaves in the history, what analytics
// hear of the turn, hand-offs, and the free allowance's refusal.
class ChatTurnEndingTests : public ChatTurnFixture {
protected:
    // A derived destructor runs before the base one, so the chat is still there to give its id;
    // the fixture releases it afterwards.
    ~ChatTurnEndingTests() override
    {
        ChatAds::shared().forgetLatestReply(chat->id());
        ModelLimitSwitch::shared().clearNotice(chat->id());
        FreeSips::shared().publish(std::nullopt);
        // Set only by useTieredFreeModels. The other tests never replace the catalogue, so there
        // is nothing to put back.
        if (previousCatalogue)
            HostedModels::shared().exchangeCatalogueForTesting(*previousCatalogue);
    }

    // Lets the turn run to its end.
    void runTurn(const QString& prompt)
    {
        startTurn(prompt);
        // A failed ASSERT leaves only this helper. The calling test carries on, so its own checks
        // must cope with a turn that has not ended.
        ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));
    }
    // Queues one answer holding a single tool call. Repeated calls line up, and the agent gets the
    // next answer when it returns with the tool's result. The arguments name README.md whatever
    // the tool is.
    void scriptToolCall(const QString& callID, const QString& name)
    {
        server.script(FakeModelServer::route(messagesFormat),
                      ScriptedAnswer::stream({{FakeModelServer::eventStreamBody(FakeModelServer::toolCallAnswerEvents(
                          messagesFormat, callID, name, R"({"file_path":"README.md"})"))}}));
    }
    static duzudevi::Json toolDefinition(const char* name)
    {
        // Only the name changes. Description and parameters stay those of read_file, so the same
        // arguments fit every tool made here.
        duzudevi::Json definition = testsupport::ToolManagerScript::readFileDefinition();
        definition["name"] = name;
        return definition;
    }
    // A turn whose request reached the model, which never answers.
    QUuid stalledTurn()
    {
        server.script(FakeModelServer::route(messagesFormat), ScriptedAnswer::stall(true));
        // Counting from here lets a test stall several turns: the wait is for a new request, not
        // for one left over from an earlier turn.
        const qsizetype requestsBefore = server.requests().size();
        startTurn(QStringLiteral("Plant roses"));
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(testsupport::waitUntil([&] { return server.requests().size() > requestsBefore; }));
        return *model->activeRunID();
    }
    std::vector<EntryType> entryTypes() const
    {
        std::vector<EntryType> types;
        for (const auto& entry : chat->conversationHistory())
            types.push_back(entry.type());
        return types;
    }

    // The free models "pro-x" (counted against the tier "Pro") and "open-b"
    // (no limit, the default), both answered by the fake server.
    void useTieredFreeModels()
    {
        HostedModelListing pro = listing(QStringLiteral("pro-x"), QStringLiteral("x"), HostedModelListing::Tier::free,
                                         QStringLiteral("pro"));
        HostedModelListing open = listing(QStringLiteral("open-b"), QStringLiteral("b"), HostedModelListing::Tier::free,
                                          std::nullopt, true);
        // The scripts are queued under the messages route, so both models have to speak that
        // format to reach them.
        pro.requestFormat = open.requestFormat = messagesFormat;
        // The exchange returns the catalogue it replaces, which the destructor reinstalls. "pro"
        // is the key that listings and balances refer to, and "Pro" is the name that appears in
        // the text shown to the person.
        previousCatalogue = HostedModels::shared().exchangeCatalogueForTesting(
            catalogueOf({pro, open}, {ModelLimit{QStringLiteral("pro"), QStringLiteral("Pro")}}));
        duzudevi::AIProviderSettings::setFreeModelsEndpoint(
            duzudevi::HostedModelEndpoint{server.baseURL(), QStringLiteral("free-key"), {}, {}});
        // Replaces the premium model that the fixture picked for this chat.
        ChatModelPicks::shared().setPick(chat->id(),
                                         duzudevi::ModelChoice(duzudevi::AIProvider::freeModels, QStringLiteral("pro-x")));
    }

    std::optional<HostedModelsCatalogue> previousCatalogue;
};

TEST_F(ChatTurnEndingTests, ACompletedTurnReportsItsToolsOnceEachWithIntegrationsUnderOneName)
{
    // Two integrations with different prefixes are offered beside the plain tool, to show that
    // their names are merged across integrations and not just within one.
    tools->script.definitions = {testsupport::ToolManagerScript::readFileDefinition(),
                                 toolDefinition("github__create_issue"), toolDefinition("linear__list_issues")};
    tools->script.statusTextFor = [](const duzudevi::AgentTool& call, bool completed) {
        return std::optional((completed ? QStringLiteral("Ran ") : QStringLiteral("Running ")) + call.name);
    };
    scriptToolCall(QStringLiteral("call_1"), QStringLiteral("read_file"));
    scriptToolCall(QStringLiteral("call_2"), QStringLiteral("github__create_issue"));
    scriptToolCall(QStringLiteral("call_3"), QStringLiteral("read_file"));
    scriptToolCall(QStringLiteral("call_4"), QStringLiteral("linear__list_issues"));
    scriptText(QStringLiteral("Filed it."));
    runTurn(QStringLiteral("File an issue"));

    const auto completed = analytics.client().events(QStringLiteral("chat_completed"));
    ASSERT_EQ(completed.size(), 1);
    const QVariantMap& properties = completed[0].properties;
    // Four calls become two names: read_file ran twice and is listed once, and the github and
    // linear tools both appear as "integration_tool".
    EXPECT_EQ(properties.value(QStringLiteral("tools")).toStringList(),
              (QStringList{QStringLiteral("integration_tool"), QStringLiteral("read_file")}));
    // The count keeps the repeats that the list of names drops: two calls of read_file and two of
    // integrations.
    EXPECT_EQ(properties.value(QStringLiteral("tool_call_count")), 4);
    EXPECT_GT(properties.value(QStringLiteral("input_tokens")).toLongLong(), 0);
    EXPECT_GT(properties.value(QStringLiteral("output_tokens")).toLongLong(), 0);
}

TEST_F(ChatTurnEndingTests, CompactionNotesAreNoToolCalls)
{
    // Five of the seven lines are completed tools, and two of those are compaction notes, which
    // leaves 3. The search has only started and the last note is of another kind, so neither
    // counts. The two notes have different endings, so they must be recognised by more than one
    // fixed sentence.
    model->activity().setProgressLog({
        {QUuid::createUuid(), QStringLiteral("Read README.md"), ToolActionLineKind::toolCompleted, false},
        {QUuid::createUuid(), QStringLiteral("Compacted the context as asked"), ToolActionLineKind::toolCompleted, false},
        {QUuid::createUuid(), QStringLiteral("Read main.cpp"), ToolActionLineKind::toolCompleted, false},
        {QUuid::createUuid(), QStringLiteral("Compacted the context to fit the window"), ToolActionLineKind::toolCompleted, false},
        {QUuid::createUuid(), QStringLiteral("Searching files"), ToolActionLineKind::toolStarted, true},
        {QUuid::createUuid(), QStringLiteral("Ran the tests"), ToolActionLineKind::toolCompleted, false},
        {QUuid::createUuid(), QStringLiteral("Compacted the context"), ToolActionLineKind::thinking, false},
    });
    EXPECT_EQ(model->completedToolLineCount(), 3);
}

TEST_F(ChatTurnEndingTests, AnAnswerWithoutTextAsksForNoAdAndWithoutProviderContextLeavesNoEntry)
{
    duzudevi::Card card{QStringLiteral("card-1"), duzudevi::Card::CardType{QStringList{"Yes", "No"}, false},
                        QStringLiteral("Water them?"), QStringLiteral("Daily."), std::nullopt};
    const duzudevi::ProviderConversationContext context{
        2, QStringLiteral("anthropic"), QStringLiteral("hosted-messages"), true, QString(), QByteArray("[]")};
    struct Case {
        const char* what;
        QString message;
        std::optional<duzudevi::ProviderConversationContext> context;
        std::vector<EntryType> added;
        bool asksForAd;
    };
    // The card is added in every case. Blank text leaves no answer entry unless there is provider
    // context to keep, and it never asks for an ad, even when the context does give it an entry.
    const std::vector<Case> cases{
        {"blank text, no context", QStringLiteral(" \n "), std::nullopt, {EntryType::formCard}, false},
        {"blank text with context", QString(), context, {EntryType::agentResponse, EntryType::formCard}, false},
        {"text", QStringLiteral("Done."), std::nullopt, {EntryType::agentResponse, EntryType::formCard}, true},
    };
    for (const Case& check : cases) {
        SCOPED_TRACE(check.what);
        // All cases share one chat, so whatever the previous case recorded has to be cleared or
        // counted from here.
        ChatAds::shared().forgetLatestReply(chat->id());
        desktop->posted.clear();
        // Taken before the turn starts. The comparison below therefore also shows that the turn
        // adds nothing to the history beyond the entries listed in the case.
        const auto before = entryTypes();
        const QUuid runID = stalledTurn();
        // Kept now because the result handed in below ends the run while the request itself is
        // still open. The handle is needed later to close it.
        const auto stalledRequest = model->activeRequestHandle();
        const qsizetype skipsBefore = analytics.client().events(QStringLiteral("ad_skipped")).size();

        duzudevi::AgentFinalResponse response;
        response.message = check.message;
        response.model = QStringLiteral("hosted-messages");
        response.formCards = {card};
        response.providerContext = check.context;
        // Stands in for the runner's own delivery. The run id must be that of the active run, as a
        // result for any other run is dropped.
        model->handleAgentResult(response, runID);

        EXPECT_FALSE(model->isProcessing());
        auto expected = before;
        expected.insert(expected.end(), check.added.begin(), check.added.end());
        const auto after = entryTypes();
        // Fatal, because the checks below index the history by its size.
        ASSERT_EQ(after, expected);
        EXPECT_EQ(ChatAds::shared().latestReplies().contains(chat->id()), check.asksForAd);
        const auto skips = analytics.client().events(QStringLiteral("ad_skipped"));
        // With no ad SDK configured, a request for an ad ends at once as "ad_skipped". One new
        // event thus proves that an ad was asked for, and none proves that it was not.
        ASSERT_EQ(skips.size() - skipsBefore, check.asksForAd ? 1 : 0);
        if (check.asksForAd) {
            // The card is the last entry, so the answer is the one before it. If the chat began
            // empty, the first two cases left three entries and this one makes five, so the answer
            // has index 3.
            EXPECT_EQ(ChatAds::shared().latestReplies().value(chat->id()), chat->conversationHistory()[after.size() - 2].timestamp())
                << "the ad goes below the answer";
            EXPECT_EQ(skips.back().properties.value(QStringLiteral("reason")), QStringLiteral("sdk_not_configured"));
            EXPECT_EQ(skips.back().properties.value(QStringLiteral("response_index")), qsizetype(after.size() - 2));
        }
        const auto finished = postedFor(QStringLiteral("tarnwick.completion."));
        ASSERT_EQ(finished.size(), 1);
        // A blank answer has no text to show, so the notification falls back to a fixed sentence.
        EXPECT_EQ(finished[0].body, check.message.trimmed().isEmpty() ? QStringLiteral("Finished your request.")
                                                                      : check.message);
        EXPECT_TRUE(AgentBackgroundTasks::shared().isEmpty()) << "no ad request keeps the run";
        UnreadChatsStore::shared().markRead(chat->id());
        // The run has ended but its request is still stalled. Cancelling it delivers a late result
        // for a run that is no longer active.
        stalledRequest->cancel(Reason::requestCancelled, QStringLiteral("Stopped."));
        ASSERT_TRUE(testsupport::waitUntil([&] { return logged(QStringLiteral("Stale run result dropped")); }))
            << "the stalled request's own end is dropped";
        // Cleared only after the late message has arrived. Otherwise the next case would find this
        // message in the log and stop waiting before its own request had ended.
        environment.logger->clear();
    }
}

TEST_F(ChatTurnEndingTests, AHandOffLandsAfterTheAnswerDuringATurnAndAtOnceWhileIdle)
{
    const duzudevi::ChatHandoffReference toKitchen{QStringLiteral("chat-kitchen"), *chat->projectID(),
                                                   QStringLiteral("Garden")};
    model->recordHandoff(toKitchen);
    ASSERT_EQ(chat->conversationHistory().back().type(), EntryType::chatHandoff) << "idle: at once";
    EXPECT_TRUE(model->pendingHandoffs().empty());

    scriptText(QStringLiteral("Handed the kitchen to another chat."));
    startTurn(QStringLiteral("Hand off the kitchen"));
    const duzudevi::ChatHandoffReference toShed{QStringLiteral("chat-shed"), QStringLiteral("elsewhere"),
                                                QStringLiteral("Shed")};
    // No events are processed between startTurn and this call, so the turn is still running and
    // the hand-off has to wait.
    model->recordHandoff(toShed);
    EXPECT_EQ(model->pendingHandoffs().size(), 1u) << "it waits for the answer";
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));
    const auto types = entryTypes();
    // At least three entries are certain by now: the first hand-off, the answer and the second
    // hand-off. The checks below rely on that when they count from the end.
    ASSERT_GE(types.size(), 3u);
    EXPECT_EQ(types[types.size() - 2], EntryType::agentResponse);
    EXPECT_EQ(types.back(), EntryType::chatHandoff);
    EXPECT_TRUE(model->pendingHandoffs().empty());

    // A pause lets the waiting hand-off in too.
    stalledTurn();
    model->recordHandoff(toKitchen);
    model->pause(Reason::manuallyPaused, QStringLiteral("Paused."));
    EXPECT_EQ(chat->conversationHistory().back().type(), EntryType::chatHandoff);
    UnreadChatsStore::shared().clearPause(chat->id());

    const auto events = analytics.client().events(QStringLiteral("chat_handed_off"));
    // One event for each recordHandoff call: while idle, during the answered turn and during the
    // paused one. Index 1 is therefore the hand-off to the shed.
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events[1].properties.value(QStringLiteral("chat_id")), chat->id());
    EXPECT_EQ(events[1].properties.value(QStringLiteral("to_chat_id")), QStringLiteral("chat-shed"));
    EXPECT_EQ(events[1].properties.value(QStringLiteral("to_project_id")), QStringLiteral("elsewhere"));
    UnreadChatsStore::shared().markRead(chat->id());
}

TEST_F(ChatTurnEndingTests, ARefusalForASpentFreeTierSwitchesTheModelAndStillTellsThePerson)
{
    useTieredFreeModels();
    // The overall balance still has 500, while the second number of the "pro" limit is 0: only
    // this tier is used up.
    SipsBalance balance;
    balance.sips = 500;
    balance.dailySips = 1000;
    balance.limits.insert(QStringLiteral("pro"), {100, 0});
    FreeSips::shared().publish(balance);
    server.script(FakeModelServer::route(messagesFormat),
                  ScriptedAnswer::json(402, R"({"type":"error","error":{"type":"payment_required","message":"tier spent"}})"));
    runTurn(QStringLiteral("Plant roses"));

    ASSERT_TRUE(model->turnError());
    EXPECT_EQ(model->turnError()->message(), QStringLiteral("You've used today's allowance for Pro models."));
    // "open-b" has no limit of its own, so the chat can go on with it.
    EXPECT_EQ(ChatModelPicks::shared().pick(chat->id()),
              duzudevi::ModelChoice(duzudevi::AIProvider::freeModels, QStringLiteral("open-b")));
    EXPECT_TRUE(ModelLimitSwitch::shared().notices().contains(chat->id()));
    const auto reached = analytics.client().events(QStringLiteral("model_limit_reached"));
    ASSERT_EQ(reached.size(), 1);
    EXPECT_EQ(reached[0].properties.value(QStringLiteral("limit")), QStringLiteral("pro"));
    // The event names the model that was refused, although the pick has already moved on by the
    // time this is checked.
    EXPECT_EQ(reached[0].properties.value(QStringLiteral("model")), QStringLiteral("pro-x"));
    const auto notices = postedFor(QStringLiteral("tarnwick.paused."));
    ASSERT_EQ(notices.size(), 1);
    // Failures share the identifier prefix of pauses, so the kind is what tells them apart.
    EXPECT_EQ(notices[0].userInfo.value(QStringLiteral("kind")), QStringLiteral("failed"));
    EXPECT_EQ(notices[0].body, model->turnError()->message());
    EXPECT_EQ(analytics.client().events(QStringLiteral("chat_failed")).size(), 1);
    UnreadChatsStore::shared().markRead(chat->id());
}

TEST_F(ChatTurnEndingTests, ARefusalForTheWholeAllowanceKeepsTheModel)
{
    useTieredFreeModels();
    SipsBalance balance;
    balance.sips = 500;
    balance.dailySips = 1000;
    // Here the tier still has 800. The same 402 status must then be read as the whole allowance
    // being spent, and another free model would not help.
    balance.limits.insert(QStringLiteral("pro"), {1000, 800});
    FreeSips::shared().publish(balance);
    server.script(FakeModelServer::route(messagesFormat),
                  ScriptedAnswer::json(402, R"({"type":"error","error":{"type":"payment_required","message":"spent"}})"));
    runTurn(QStringLiteral("Plant roses"));

    ASSERT_TRUE(model->turnError());
    EXPECT_EQ(model->turnError()->message(), QStringLiteral("You've used all of today's allowance."));
    EXPECT_EQ(ChatModelPicks::shared().pick(chat->id()).model, QStringLiteral("pro-x"));
    // This event belongs to tier limits, so a refusal of the whole allowance must not send it.
    EXPECT_TRUE(analytics.client().events(QStringLiteral("model_limit_reached")).isEmpty());
    EXPECT_EQ(postedFor(QStringLiteral("tarnwick.paused.")).size(), 1);
    UnreadChatsStore::shared().markRead(chat->id());
}

} // namespace
} // namespace vosk::testing
