/*
 * Lets a scripted agent raise a question card, answers it with clicks and checks the completed
 * card's size, title wrapping and legibility. A fake model server plays the agent from one shared
 * queue of answers, so each answer has to be pushed before the step that makes the app ask for it.
 * Both tests get their card from answeredCard, which returns it once the turn has ended and the
 * card has reached its final opacity. The pixel checks depend on that, since a card still fading
 * would have other colours.
 */
#include "ScreenHarness/AgentRoundAnswers.h"
#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/ScreenTest.h"

#include "AppShell/AppPalette.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/ChatView/ChatView.h"
#include "Screens/ChatView/ImagePasteTextView.h"
#include "Views/Controls/ProminentButton.h"
#include "Screens/Transcript/AgentLoadingPlayback.h"
#include "Screens/Transcript/CardChoiceRow.h"
#include "Screens/Transcript/FormCardView.h"
#include "Screens/Transcript/FormContinueButton.h"

#include <QApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QTextLayout>

#include <cmath>

namespace vosk::screens {
namespace {

// A question card the agent raises in a chat of the project "Kiln", answered
// by a person.
class AnsweredQuestionCardScreenTest : public ScreenTest<AnsweredQuestionCardScreenTest> {
public:
    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            session.makeProjectFolder(QStringLiteral("Kiln"));
            answers().answerOn(session.modelServer(), session.requestFormat());
        }};
    }

protected:
    static AgentRoundAnswers& answers()
    {
        // Static because the model server goes on drawing from this object after the prepare step
        // that connected it has returned.
        static AgentRoundAnswers scripted;
        return scripted;
    }
    static void scriptToolCall(const QByteArray& arguments)
    {
        // A whole event stream holding one ask_user call, written in the request format the
        // session uses.
        answers().push(testsupport::ScriptedAnswer::whole(
            200,
            testsupport::FakeModelServer::eventStreamBody(testsupport::FakeModelServer::toolCallAnswerEvents(
                app().requestFormat(), QStringLiteral("call_ask"), QStringLiteral("ask_user"), arguments)),
            testsupport::ScriptedAnswer::eventStreamHeaders()));
    }
    static void scriptText(const QString& text) { answers().pushText(app().requestFormat(), AgentRoundAnswers::finalAnswer(text)); }

    // A question card with the title, raised in a new chat and answered
    // with its first option, once the turn's loading bottle has settled (it
    // then leaves the answer before the card, whose row grows shorter);
    // none when it does not show as answered.
    FormCardView* answeredCard(const QString& title)
    {
        // The title goes into the JSON as it is, without escaping, so it must hold no quotes or
        // backslashes. The two options are what the wait below counts as two choice rows.
        scriptToolCall(QStringLiteral(R"({"questions": [{"question": "%1", "options": ["Celadon green", "Tenmoku brown"]}]})").arg(title).toUtf8());
        scriptText(QStringLiteral("Which glaze?"));
        ChatScreen* screen = startNewChat();
        if (!screen)
            return nullptr;
        type(screen->inputBar()->textView(), QStringLiteral("Plan the firing"));
        press(screen->inputBar()->textView(), Qt::Key_Return);
        FormCardView* card = nullptr;
        // The card is looked up afresh at each poll, so no pointer from an earlier poll is used.
        // It must be open, not completed, and the turn over before a choice is clicked.
        if (!waitUntil([&] {
                card = find<FormCardView>();
                return !screen->viewModel().isProcessing() && card && !card->isCompleted() && card->choiceRows().size() == 2;
            }))
            return nullptr;
        // Pushed before the click on Continue, which sends the answer and starts the next request.
        scriptText(QStringLiteral("Celadon it is."));
        click(card->choiceRows()[0]);
        auto* proceed = find<FormContinueButton>();
        // The button is clicked only once it knows of the choice.
        if (!proceed || !waitUntil([&] { return proceed->hasResponses(); }))
            return nullptr;
        click(proceed->button());
        // The card is found again here, since the pointer from before the answer may no longer be
        // the one on show. Exact equality with the completed opacity means that the fade has
        // ended.
        const bool answered = waitUntil([&] {
            card = find<FormCardView>();
            return card && card->isCompleted() && card->responseLabel() && !screen->viewModel().isProcessing()
                && card->opacity() == FormCardView::completedOpacity && screen->chatView()->loadingPlayback()->isFinished();
        });
        return answered ? card : nullptr;
    }

    // The recorded answer is drawn as text that stands out from its panel.
    void expectReadableAnswer(FormCardView* card)
    {
        QLabel* answer = card->responseLabel();
        EXPECT_EQ(answer->text(), QStringLiteral("Celadon green"));
        const Screenshot shot = Screenshot::of(answer);
        // A pixel near the top right corner, which the short answer does not reach, gives the
        // panel's colour.
        const QColor ground = shot.pixel(answer, QPoint(answer->width() - 2, 1));
        // The difference counts in both directions, so one check serves both schemes: on a ground
        // of lightness 240 a pixel of 180 or less is ink, on a ground of 40 one of 100 or more.
        // This 60 is a step in lightness, the one below a number of pixels.
        const int inked = shot.count(answer, answer->rect(), [&](QColor pixel) { return std::abs(pixel.lightness() - ground.lightness()) >= 60; });
        EXPECT_GT(inked, 60) << "the answer is too faint to read";
    }
};

} // namespace

TEST_F(AnsweredQuestionCardScreenTest, TheCardTakesTheOfferedWidthItsTitleWrapsWholeAndTheAnswerReads)
{
    const QString title = QStringLiteral("Which glaze should the first firing of the tall stoneware vases use before the studio opens?");
    FormCardView* card = answeredCard(title);
    ASSERT_TRUE(card) << "the card is not answered";

    // The transcript's column is wider than a card may be: the card takes
    // its whole maximum.
    ASSERT_GT(card->parentWidget()->width(), card->maximumWidth());
    EXPECT_EQ(card->width(), card->maximumWidth());

    // Every wrapped line of the title fits into the label, and the lines
    // break between words.
    QLabel* label = card->titleLabel();
    // The layout may settle after the card shows, so the label gets time to grow to the height its
    // wrapped text needs.
    ASSERT_TRUE(waitUntil([&] { return label->height() >= label->heightForWidth(label->width()); }))
        << "the title's " << label->heightForWidth(label->width()) << " px of lines get " << label->height() << " px";
    // Lays the title out a second time with the label's own font and width, because QLabel does
    // not tell where its lines break.
    QTextLayout lines(title, label->font());
    lines.beginLayout();
    for (QTextLine line = lines.createLine(); line.isValid(); line = lines.createLine()) {
        line.setLineWidth(label->contentsRect().width());
        // The end is one past the line's last character, and a line keeps its trailing space: a
        // first line "Which glaze " starts at 0, has length 12, and the character at 11 is the
        // space. The last line ends at the title's size instead.
        const qsizetype end = line.textStart() + line.textLength();
        EXPECT_TRUE(end == title.size() || title.at(end - 1).isSpace()) << "a line ends mid-word at " << end;
    }
    lines.endLayout();

    expectReadableAnswer(card);
}

TEST_F(AnsweredQuestionCardScreenTest, InTheDarkSchemeTheAnswerReadsAsWell)
{
    const QPalette before = QApplication::palette();
    // The palette changes before the card is made, so the card is built and answered in the dark
    // scheme throughout.
    QApplication::setPalette(AppPalette::forScheme(ColorScheme::dark));
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
    FormCardView* card = answeredCard(QStringLiteral("Which kiln shelf takes the bowls?"));
    ASSERT_TRUE(card) << "the card is not answered";
    // Without this the test could pass on a card that had stayed light.
    ASSERT_EQ(colorSchemeOf(card->palette()), ColorScheme::dark);
    expectReadableAnswer(card);
}

} // namespace vosk::screens
