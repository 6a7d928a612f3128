/*
 * Takes a chat with three open question cards through to Continue and checks that the answers
 * reach the live history, the request sent to the server and the chat on disk. The fixture appends
 * the entries first and then builds a card for each form it finds in the history. An edit travels
 * from a card's signal into the pending answers, and from there to the enabled state of Continue.
 * Continue runs sendAnswers, which sends the pending answers through the model and then pushes the
 * changed history back into the same cards. The reply and the write to disk come later, so the
 * test waits for both.
 */
#include "Screens/Transcript/CardChoiceRow.h"
#include "Screens/Transcript/FormCardAnswers.h"
#include "Screens/Transcript/FormCardView.h"
#include "Screens/Transcript/FormContinueButton.h"

#include "Views/Controls/ProminentButton.h"

#include "Core/ChatSession/ChatTurnFixture.h"
#include "Core/ChatSession/SignedInHostedModels.h"
#include "Support/ManualAnimationClock.h"
#include "Support/PinnedFont.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

namespace vosk::testing {
namespace {

using duzudevi::ConversationEntry;

// With options the card is answered by tapping choice rows. Without them it is answered by typing,
// as the "name" card is here.
duzudevi::Card continueCard(const QString& id, std::optional<QStringList> options = std::nullopt,
                            bool multiSelect = false)
{
    duzudevi::Card card;
    card.id = id;
    card.title = QStringLiteral("Question ") + id;
    card.type.options = std::move(options);
    card.type.multiSelect = multiSelect;
    return card;
}

// Gives a pointer into the vector passed in, so it holds until that vector is changed or assigned
// again. Null means that no form card has this id.
const ConversationEntry::FormCard* storedFormCard(const std::vector<ConversationEntry>& history, const QString& id)
{
    for (const auto& entry : history)
        if (const auto* found = entry.as<ConversationEntry::FormCard>(); found && found->card.id == id)
            return found;
    return nullptr;
}

// The question cards of a real chat on disk, laid out as the chat screen
// does: a card per question bound to the screen's pending answers, and
// Continue under the last open one, handing the answers to the chat's
// view model.
class FormContinueAnswerTests : public ChatTurnFixture {
protected:
    FormContinueAnswerTests()
    {
        const auto now = duzudevi::Date::now();
        chat->append(ConversationEntry::userPrompt(QStringLiteral("Plant flowers"), now));
        chat->append(ConversationEntry::agentResponse(QStringLiteral("A few questions first."), now, std::nullopt,
                                                      std::nullopt));
        // The one card that takes several choices. Its pending answer is a list of row numbers,
        // while the response recorded in the history is made of the labels.
        chat->append(ConversationEntry::formCard(
            continueCard(QStringLiteral("colours"),
                         QStringList{QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")}, true),
            now, false));
        chat->append(ConversationEntry::formCard(
            continueCard(QStringLiteral("size"), QStringList{QStringLiteral("Small"), QStringLiteral("Tall")}), now,
            false));
        chat->append(ConversationEntry::formCard(continueCard(QStringLiteral("name")), now, false));

        window.resize(560, 900);
        auto* column = new QVBoxLayout(&window);
        // The prompt and the agent's text are entries too, but get no widget. The cards therefore
        // stand in the order their questions have in the history.
        for (const auto& entry : chat->conversationHistory()) {
            const auto* form = entry.as<ConversationEntry::FormCard>();
            if (!form)
                continue;
            auto* view = new FormCardView(form->card, form->isCompleted, form->response,
                                          pending.answer(form->card.id), &window);
            // The slot keeps a copy of the id, because form points into the history and is good
            // for this pass of the loop alone.
            const QString id = form->card.id;
            // continueButton is still null while this loop runs, so the slot must not fire before
            // the button is made below. The button's state is worked out anew from all pending
            // answers, so emptying one card leaves Continue enabled if another still has an
            // answer.
            QObject::connect(view, &FormCardView::pendingResponseChanged, &window, [this, id](const QString& text) {
                pending.setAnswer(id, text);
                continueButton->setHasResponses(pending.hasResponses(chat->conversationHistory()));
            });
            column->addWidget(view);
            cards.insert(id, view);
        }
        continueButton = new FormContinueButton(false, [this] { sendAnswers(); }, &window);
        column->addWidget(continueButton);
        column->addStretch();
        // Showing the window and running its events gives the cards their final geometry, which
        // tap needs to hit the middle of a row.
        window.show();
        QCoreApplication::processEvents();
    }

    void sendAnswers()
    {
        // Sending comes first: the loops below read what it leaves behind, which is the completed
        // forms with their responses and the emptied pending answers. Run earlier, they would put
        // the old state back into the cards.
        pending.send(*model);
        // Each form in the history needs a card from the constructor, since value() gives a null
        // pointer for an id it does not know.
        for (const auto& entry : chat->conversationHistory())
            if (const auto* form = entry.as<ConversationEntry::FormCard>())
                cards.value(form->card.id)->setEntry(form->card, form->isCompleted, form->response);
        for (auto* view : std::as_const(cards))
            view->setPendingResponse(pending.answer(view->card().id));
        continueButton->setHasResponses(pending.hasResponses(chat->conversationHistory()));
    }

    void tap(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

    // Reads the folder through a store of its own, so what it returns comes from disk and not from
    // the chat object in memory.
    std::vector<ConversationEntry> storedHistory() const
    {
        return duzudevi::ChatStateStore(chatsFolder()).loadConversationHistory(chat->id());
    }

    PinnedFont font;
    ManualAnimationClock clock;
    // Declared ahead of window, and so destroyed after it: the cards and the button, which window
    // owns, go while the answers are still there.
    FormCardAnswers::PendingAnswers pending;
    QWidget window;
    // Plain pointers for looking cards up by question id. The window owns the cards.
    QHash<QString, FormCardView*> cards;
    FormContinueButton* continueButton = nullptr;
};

} // namespace

TEST_F(FormContinueAnswerTests, ContinueRecordsTheAnswersOnDiskAndStartsTheNextTurn)
{
    SignedInHostedModels signedIn(defaults, server.baseURL());
    // The reply has to be in place before Continue is tapped, since the tap itself starts the
    // turn.
    scriptText(QStringLiteral("Red and blue roses it is."));

    EXPECT_FALSE(continueButton->button()->isEnabled());
    QTest::keyClicks(cards.value(QStringLiteral("name"))->answerField(), QStringLiteral("  "));
    EXPECT_FALSE(continueButton->button()->isEnabled()) << "a blank answer is no answer";

    // Blue is tapped before Red, yet the pending answer is "0,2": the row numbers count from zero
    // and stand in row order, not in the order of the taps.
    tap(cards.value(QStringLiteral("colours"))->choiceRows()[2]);
    tap(cards.value(QStringLiteral("colours"))->choiceRows()[0]);
    EXPECT_TRUE(continueButton->button()->isEnabled());
    EXPECT_EQ(pending.answer(QStringLiteral("colours")), QStringLiteral("0,2"));
    tap(cards.value(QStringLiteral("size"))->choiceRows()[1]);
    // A single choice is kept as its label, unlike the row numbers of the card with several
    // choices.
    EXPECT_EQ(pending.answer(QStringLiteral("size")), QStringLiteral("Tall"));

    tap(continueButton->button());

    // Read straight after the tap with no events run in between, so the answers must already be
    // recorded when the click returns.
    const auto& history = chat->conversationHistory();
    EXPECT_EQ(storedFormCard(history, QStringLiteral("colours"))->response, QStringLiteral("Red, Blue"));
    EXPECT_EQ(storedFormCard(history, QStringLiteral("size"))->response, QStringLiteral("Tall"));
    // The two blanks typed above count as no answer, so the card is completed without a response
    // and shows its skipped label.
    EXPECT_TRUE(storedFormCard(history, QStringLiteral("name"))->isCompleted);
    EXPECT_FALSE(storedFormCard(history, QStringLiteral("name"))->response);
    EXPECT_EQ(pending.answer(QStringLiteral("colours")), QString()) << "the answers are cleared once sent";
    EXPECT_FALSE(continueButton->button()->isEnabled());
    EXPECT_EQ(cards.value(QStringLiteral("colours"))->responseLabel()->text(), QStringLiteral("Red, Blue"));
    ASSERT_NE(cards.value(QStringLiteral("name"))->skippedLabel(), nullptr);

    // Waiting for an idle model alone could end before the turn has begun, so a request must have
    // arrived as well.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !server.requests().isEmpty() && !model->isProcessing(); }));
    EXPECT_FALSE(model->turnError());
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests().front().body.contains("Red, Blue"));

    std::vector<ConversationEntry> stored;
    // The reply is the last entry to be stored, so once it is there the answers before it can be
    // checked. Each poll replaces stored, which is why pointers into it are taken only after the
    // wait.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        stored = storedHistory();
        return !stored.empty() && stored.back().displayText() == QStringLiteral("Red and blue roses it is.");
    }));
    ASSERT_NE(storedFormCard(stored, QStringLiteral("colours")), nullptr);
    EXPECT_TRUE(storedFormCard(stored, QStringLiteral("colours"))->isCompleted);
    EXPECT_EQ(storedFormCard(stored, QStringLiteral("colours"))->response, QStringLiteral("Red, Blue"));
    EXPECT_EQ(storedFormCard(stored, QStringLiteral("size"))->response, QStringLiteral("Tall"));
    EXPECT_TRUE(storedFormCard(stored, QStringLiteral("name"))->isCompleted);
    EXPECT_FALSE(storedFormCard(stored, QStringLiteral("name"))->response);
    const auto prompts = std::count_if(stored.begin(), stored.end(),
                                       [](const ConversationEntry& entry) { return entry.as<ConversationEntry::UserPrompt>(); });
    // The one prompt is "Plant flowers" from the constructor. Answers sent with Continue live in
    // their form cards.
    EXPECT_EQ(prompts, 1) << "the answers make no prompt bubble";

    clock.advance(std::chrono::milliseconds(0));
    clock.advance(std::chrono::milliseconds(200));
    // The fade follows the manual clock, so it has not moved until the two advances above, 200 ms
    // in all, bring it to its end.
    EXPECT_DOUBLE_EQ(cards.value(QStringLiteral("size"))->opacity(), FormCardView::completedOpacity);
}

} // namespace vosk::testing
