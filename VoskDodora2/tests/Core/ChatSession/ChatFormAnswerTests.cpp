/*
 * Seeds a chat with one prompt, one agent reply and four question cards, then answers those cards
 * through the chat's model. One test turns raw input into answer text without sending anything;
 * the others submit whole sets of answers and look at what happened to the cards, to the stored
 * request, on the fake model server and in the analytics. Submitting closes the cards at once,
 * while the turn that carries the answers starts later, so checks on the cards run directly after
 * the call and checks on the turn wait first.
 */
#include "Core/ChatSession/ChatTurnFixture.h"
#include "Core/ChatSession/SignedInHostedModels.h"

#include "Core/Integrations/Offers/IntegrationOfferStore.h"

namespace vosk::testing {
namespace {

using duzudevi::ConversationEntry;

// The cards share one title, which is why the text sent to the agent can be checked as "Answer to
// 'A question': Red". Without options a card takes free text.
duzudevi::Card questionCard(const QString& id, std::optional<QStringList> options = std::nullopt,
                            bool multiSelect = false)
{
    duzudevi::Card card;
    card.id = id;
    card.title = QStringLiteral("A question");
    card.type.options = std::move(options);
    card.type.multiSelect = multiSelect;
    return card;
}

// The agent's question cards answered by the person and sent as the next turn.
class ChatFormAnswerTests : public ChatTurnFixture {
protected:
    // Leaves six entries: one prompt, one reply and four cards. Later checks rely on both the
    // total and the single prompt, so adding an entry here changes their numbers.
    ChatFormAnswerTests()
    {
        const auto now = duzudevi::Date::now();
        chat->append(ConversationEntry::userPrompt(QStringLiteral("Plant flowers"), now));
        chat->append(ConversationEntry::agentResponse(QStringLiteral("A few questions first."), now, std::nullopt,
                                                      std::nullopt));
        chat->append(ConversationEntry::formCard(
            questionCard(QStringLiteral("colours"),
                         QStringList{QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")}, true),
            now, false));
        chat->append(ConversationEntry::formCard(
            questionCard(QStringLiteral("size"), QStringList{QStringLiteral("Small"), QStringLiteral("Tall")}), now,
            false));
        chat->append(ConversationEntry::formCard(questionCard(QStringLiteral("name")), now, false));
        // Completed from the start with "Yes", so a test can show that a closed card refuses new
        // answers and keeps its old one.
        chat->append(ConversationEntry::formCard(questionCard(QStringLiteral("answered")), now, true,
                                                 QStringLiteral("Yes")));
    }

    // Points into the chat's own history and is null for an unknown id. The tests look a card up
    // again for each check instead of holding the pointer across a change.
    const ConversationEntry::FormCard* card(const QString& id) const
    {
        for (const auto& entry : chat->conversationHistory())
            if (const auto* found = entry.as<ConversationEntry::FormCard>(); found && found->card.id == id)
                return found;
        return nullptr;
    }
    qsizetype userPromptCount() const
    {
        const auto& history = chat->conversationHistory();
        return std::count_if(history.begin(), history.end(),
                             [](const ConversationEntry& entry) { return entry.as<ConversationEntry::UserPrompt>(); });
    }
    // Leaves out "answered", which is completed before any test begins. The lookups are
    // dereferenced unchecked because the constructor adds these three cards.
    bool nothingAnswered() const
    {
        return !card(QStringLiteral("colours"))->isCompleted && !card(QStringLiteral("size"))->isCompleted
            && !card(QStringLiteral("name"))->isCompleted;
    }
};

TEST_F(ChatFormAnswerTests, AnswerTextsReadChosenOptionsByNumberAndTrimTheRest)
{
    struct Case {
        const char* cardID;
        const char* raw;
        std::optional<QString> expected;
    };
    for (const Case& answer : {
             // Multi-select input is split at commas and read as zero-based option numbers. In " 2
             // , 0, x ,7" the x is no number and 7 is past the three options, so 2 and 0 remain
             // and come out in option order as "Red, Blue". Duplicates stay, "+1" reads as 1 and
             // "-1" is dropped. The "size" card has options too but is single-select, so its "1"
             // stays plain text and is not looked up.
             Case{"colours", " 2 , 0, x ,7", QStringLiteral("Red, Blue")},
             Case{"colours", "5", std::nullopt},
             Case{"colours", "1,1", QStringLiteral("Green, Green")},
             Case{"colours", "+1, -1", QStringLiteral("Green")},
             Case{"colours", ", ,", std::nullopt},
             Case{"colours", "Red", std::nullopt},
             Case{"size", " 1 ", QStringLiteral("1")},
             Case{"name", "  rose \n", QStringLiteral("rose")},
             Case{"name", " \n\t", std::nullopt},
             Case{"answered", "No", std::nullopt},
             Case{"unknown", "Yes", std::nullopt},
         }) {
        // Names the card and the raw input in a failure, since the cases share one expectation.
        SCOPED_TRACE(std::string(answer.cardID) + ": '" + answer.raw + "'");
        EXPECT_EQ(model->answerText(QString::fromUtf8(answer.cardID), QString::fromUtf8(answer.raw)), answer.expected);
    }
}

TEST_F(ChatFormAnswerTests, AnswersGoToTheAgentAsATurnWithoutAPromptOfTheirOwn)
{
    SignedInHostedModels signedIn(defaults, server.baseURL());
    scriptText(QStringLiteral("Red roses it is."));
    // Declines an offer beforehand so that the check after submitting can show the answers cleared
    // it.
    IntegrationOfferStore::shared().decline(chat->id(), QStringLiteral("stripe"));
    std::vector<duzudevi::ResumableChatRequest> running;
    // Keeps a copy of the request at each change, because the chat's own one can change again
    // before the test looks at it.
    QObject::connect(chat.get(), &duzudevi::ChatModel::resumableRequestStateChanged, chat.get(), [&] {
        if (const auto& request = chat->resumableChatRequest())
            running.push_back(*request);
    });

    // Of the three open cards only "colours" gets a usable answer: "name" is blank and "size" is
    // not mentioned. One usable answer is enough to send the turn and close all three.
    model->answerForm({{QStringLiteral("colours"), QStringLiteral("0")}, {QStringLiteral("name"), QStringLiteral(" ")}});

    EXPECT_EQ(card(QStringLiteral("colours"))->response, QStringLiteral("Red"));
    EXPECT_TRUE(card(QStringLiteral("name"))->isCompleted) << "the other open cards are closed";
    EXPECT_FALSE(card(QStringLiteral("name"))->response);
    EXPECT_TRUE(card(QStringLiteral("size"))->isCompleted);
    EXPECT_EQ(card(QStringLiteral("answered"))->response, QStringLiteral("Yes"));
    EXPECT_FALSE(IntegrationOfferStore::shared().isDeclined(chat->id(), QStringLiteral("stripe")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !running.empty(); }));
    // The request has no prompt of the person's; a fixed sentence stands in for it on the server
    // side.
    EXPECT_FALSE(running.front().prompt);
    EXPECT_EQ(running.front().serverUserPrompt, QStringLiteral("Answered follow-up questions"));
    EXPECT_TRUE(running.front().attachmentFilenames.isEmpty());
    // A request was seen above, so the turn has begun and a false here means that it has ended,
    // not that it is yet to start.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));

    EXPECT_FALSE(model->turnError());
    EXPECT_EQ(userPromptCount(), 1) << "no prompt entry for the answers";
    EXPECT_EQ(chat->conversationHistory().back().displayText(), QStringLiteral("Red roses it is."));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests().front().body.contains("Answer to 'A question': Red"));
    const auto submitted = analytics.client().events(QStringLiteral("chat_submitted"));
    ASSERT_EQ(submitted.size(), 1);
    const auto& properties = submitted[0].properties;
    EXPECT_EQ(properties.value(QStringLiteral("source")), QStringLiteral("form_card"));
    // Counts the usable answers, one, and not the three cards that were closed.
    EXPECT_EQ(properties.value(QStringLiteral("form_response_count")), 1);
    EXPECT_EQ(properties.value(QStringLiteral("prompt_length")), 0);
    // The six seeded entries: the count is taken before the agent's new reply joins the history.
    EXPECT_EQ(properties.value(QStringLiteral("conversation_entry_count")), 6);
    EXPECT_EQ(properties.value(QStringLiteral("provider")), QStringLiteral("premiumModels"));
    EXPECT_TRUE(analytics.client().events(QStringLiteral("prompt_submitted")).isEmpty());
}

TEST_F(ChatFormAnswerTests, UnusableAnswersOrARunningTurnRecordNothingAndStartNoTurn)
{
    // "5" is past the last option, number 2, and "answered" is already closed, so no usable answer
    // is left and the open cards stay open.
    model->answerForm({{QStringLiteral("colours"), QStringLiteral("5")}, {QStringLiteral("answered"), QStringLiteral("No")}});
    EXPECT_TRUE(nothingAnswered());
    EXPECT_FALSE(model->isProcessing());

    // The stalled model keeps the turn running, so the refusal below comes from that turn: "rose"
    // alone would be accepted, as the next test shows.
    scriptToolCallThenStall();
    startTurn(QStringLiteral("Plant tulips"));
    model->answerForm({{QStringLiteral("name"), QStringLiteral("rose")}});
    EXPECT_TRUE(nothingAnswered()) << "submitting while the agent works does nothing";
    EXPECT_TRUE(analytics.client().events(QStringLiteral("chat_submitted")).isEmpty());
}

TEST_F(ChatFormAnswerTests, AnswersStayRecordedWhenTheHostedEndpointIsNotReady)
{
    // No account is signed in here. The answers are recorded before the endpoint is known to be
    // ready, so the failed turn does not reopen the cards.
    model->answerForm({{QStringLiteral("name"), QStringLiteral("rose")}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return model->turnError().has_value(); }));

    EXPECT_EQ(card(QStringLiteral("name"))->response, QStringLiteral("rose"));
    EXPECT_TRUE(card(QStringLiteral("colours"))->isCompleted);
    EXPECT_FALSE(model->isProcessing());
    ASSERT_TRUE(model->turnError());
    EXPECT_EQ(analytics.client().events(QStringLiteral("chat_failed")).size(), 1);
    EXPECT_TRUE(server.requests().isEmpty());
}

} // namespace
} // namespace vosk::testing
