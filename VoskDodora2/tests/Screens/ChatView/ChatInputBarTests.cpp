/*
 * Drives the chat's composer with keys, clicks and draft changes and checks what it shows and what
 * it asks of the view model and the send flight. The view model is the fixture's real one, talking
 * to a scripted model server, while RecordingSendTransition stands in for the flight and holds a
 * turn's start until a test releases it. A send therefore runs in steps: Return or a click, a
 * recorded send, the released start, then the answer whether the prompt was taken. The bar's
 * delays and animations run on virtual time, so a test advances the clock before it reads a
 * settled state.
 */
#include "Screens/ChatView/ChatInputBar.h"

#include "Core/ChatSession/ChatTurnFixture.h"
#include "Core/ChatSession/SignedInHostedModels.h"
#include "Screens/ChatView/ComposerButton.h"
#include "Screens/ChatView/ComposerCardRow.h"
#include "Screens/ChatView/ImagePasteTextView.h"
#include "Screens/ChatView/PausedActionButton.h"
#include "Screens/ChatView/RecordingSendTransition.h"
#include "Views/Style/ColorScheme.h"
#include "Support/ScopedFlavor.h"
#include "Support/PinnedFont.h"
#include "Support/VirtualTime.h"
#include "Screens/Transcript/ComposerAccessoryStack.h"
#include "Screens/Transcript/PendingAttachmentsBar.h"
#include "Screens/ModelPicker/EffortMenu.h"
#include "Screens/ModelPicker/ModelMenuButton.h"
#include "Screens/ModelPicker/ModelPickerMenu.h"
#include "Core/Models/ChatModelPicks.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace vosk::testing {
namespace {

using namespace std::chrono_literals;

QImage pendingPicture(QColor colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The composer of the Roses chat in a window, over the chat's real view
// model; the send flight records what the bar asks of it.
class ChatInputBarTest : public ChatTurnFixture {
protected:
    // Each test starts with a bar of default options. One that needs others calls makeBar again,
    // which replaces the window and the bar.
    void SetUp() override { makeBar({}); }
    void TearDown() override
    {
        // The bar was given references to the model, the transition and the virtual clock, so the
        // window holding it has to go while those still exist.
        delete window;
        ChatViewModel::forgetNotificationPermissionAskForTesting();
    }

    void makeBar(ChatInputBar::Options options)
    {
        // On the first call this deletes null, which does nothing. Later it takes the old bar
        // along with its window, so widget pointers read from an earlier bar must not be used
        // after makeBar.
        delete window;
        window = new QWidget;
        window->resize(1000, 500);
        auto* layout = new QVBoxLayout(window);
        // Without margins the bar spans the window's full 1000 pixels, which the centring check of
        // the card counts on.
        layout->setContentsMargins(0, 0, 0, 0);
        // Stands for the transcript, which takes the focus when the window is activated.
        layout->addWidget(new QLineEdit(window));
        // The stretch takes the spare height, which keeps the bar at the bottom at its own height.
        // Tests compare that height before and after the content changes.
        layout->addStretch(1);
        bar = new ChatInputBar(*model, transition, std::move(options), window, time.schedule());
        layout->addWidget(bar);
        window->show();
        // A widget has the keyboard focus only in an active window, so the focus checks would fail
        // if the test went on before activation.
        QApplication::setActiveWindow(window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        settle();
    }
    // Moves virtual time on by 600 ms, after which the tests expect focus changes, growth and
    // fades to be over. A check made before this call sees the state right after the change
    // instead.
    void settle() { time.advance(600ms); }
    // The same key sends when the chat is idle and steers while a turn runs, so tests of both use
    // this.
    void pressReturn()
    {
        QTest::keyClick(bar->textView(), Qt::Key_Return);
        settle();
    }
    // Left unrounded on purpose: the expected heights multiply first and round up once, so no
    // rounding error is multiplied by the number of lines.
    double line() const { return QFontMetricsF(bar->textView()->font()).lineSpacing(); }

    PinnedFont font;
    VirtualTime time;
    // Must stay below the clock, because members are initialised in order of declaration and this
    // one asks the clock for its schedule.
    RecordingSendTransition transition{time.schedule()};
    QWidget* window = nullptr;
    ChatInputBar* bar = nullptr;
};

TEST_F(ChatInputBarTest, ReturnSendsThroughTheFlightAndTheTurnStartsOnlyWhenTheFlightLetsIt)
{
    // Sign-in and the scripted answer come before the key press, so the turn can run to its end
    // once it is released.
    SignedInHostedModels signedIn(defaults, server.baseURL());
    scriptText(QStringLiteral("Tulips planted."));
    ASSERT_TRUE(bar->textView()->hasFocus()) << "an empty idle chat takes the focus";
    QTest::keyClicks(bar->textView(), QStringLiteral("Plant tulips"));
    EXPECT_EQ(model->draft().text(), QStringLiteral("Plant tulips"));
    pressReturn();

    // The chat is empty, so the prompt will be its entry 0. The same index comes back below when
    // the view model reports the prompt taken.
    ASSERT_EQ(transition.sends.size(), 1u);
    EXPECT_EQ(transition.sends[0].text, QStringLiteral("Plant tulips"));
    EXPECT_EQ(transition.sends[0].entryIndex, 0);
    EXPECT_TRUE(bar->isInputFocused()) << "the composer keeps the focus for the next message";
    EXPECT_TRUE(bar->textView()->hasFocus());
    EXPECT_FALSE(model->isProcessing()) << "the turn waits for the flight";
    EXPECT_FALSE(bar->sendButton()->isEnabled()) << "no second send while one flies";
    // A second Return goes past the dimmed button, so the keyboard path has to refuse it too.
    pressReturn();
    EXPECT_EQ(transition.sends.size(), 1u);

    // Lets the deferred turn start run. Until then the view model has not been asked to send; from
    // here it takes the draft, reports back to the flight and runs the turn.
    transition.runHeldTurnStarts();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !transition.taken.empty(); }));
    EXPECT_EQ(transition.taken[0], (RecordingSendTransition::Taken{true, 0, 10}));
    EXPECT_EQ(model->draft().text(), QString()) << "the view model took the draft";
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));
    EXPECT_EQ(events("prompt_submitted").last().properties.value(QStringLiteral("source")), QStringLiteral("project_chat"));
}

TEST_F(ChatInputBarTest, AHostsSendReplacesTheViewModelsAndItsCompletionStillReachesTheFlight)
{
    std::function<void(bool)> heldCompletion;
    int landed = 0;
    ChatInputBar::Options options;
    // The host keeps the completion instead of answering, which lets the test look at the state
    // between the released start and the answer.
    options.onSend = [&](std::function<void(bool)> completion) { heldCompletion = std::move(completion); };
    options.onSendLanded = [&] { ++landed; };
    makeBar(std::move(options));
    model->draft().setText(QStringLiteral("Plant tulips"));
    settle();
    QTest::mouseClick(bar->sendButton(), Qt::LeftButton);
    transition.runHeldTurnStarts();
    ASSERT_TRUE(heldCompletion);
    EXPECT_FALSE(model->isProcessing());
    // The host refuses the prompt. The flight hears false with entry index -1, as there is no
    // entry for a refused prompt.
    heldCompletion(false);
    ASSERT_EQ(transition.taken.size(), 1u);
    EXPECT_EQ(transition.taken[0], (RecordingSendTransition::Taken{false, -1, 10}));
    // The recorder keeps the callback that marks a flight's end, and the test calls it by hand.
    // That call, not the host's answer above, is what makes the bar report the landing.
    transition.sends[0].finished(true);
    EXPECT_EQ(landed, 1);
}

TEST_F(ChatInputBarTest, SendIsDimmedUnlessThereIsSomethingToSendAndNothingInTheWay)
{
    ScopedFlavor classic(NoltFlavor::classic);
    // Reads whether the button can be pressed and how it is drawn together, so a button that is
    // enabled but still looks dimmed fails: (false, 0.4) and (true, 1.0) are the two pairs
    // allowed.
    auto sendState = [&] { return std::pair{bar->sendButton()->isEnabled(), bar->sendButton()->drawnOpacity()}; };
    EXPECT_EQ(sendState(), std::pair(false, 0.4));
    model->draft().setText(QStringLiteral(" \n "));
    EXPECT_EQ(sendState(), std::pair(false, 0.4)) << "white space only";
    model->draft().setText(QStringLiteral("Plant"));
    EXPECT_EQ(sendState(), std::pair(true, 1.0));
    const QImage bright = bar->sendButton()->grab().toImage();
    // The draft still says "Plant", so compacting alone is what dims the button here.
    model->setIsCompacting(true);
    EXPECT_EQ(sendState(), std::pair(false, 0.4));
    const QImage dimmed = bar->sendButton()->grab().toImage();
    // The capsule's edge, beside the glyph: the dimmed fill lets the background through.
    const QPoint edge(ComposerButton::capsuleWidth / 2, (ComposerButton::tapHeight - ComposerButton::capsuleHeight) / 2 + 3);
    EXPECT_NE(bright.pixelColor(edge), dimmed.pixelColor(edge));
    // The classic flavour fills a prominent button black on a light interface.
    if (colorSchemeOf(bar->palette()) == ColorScheme::light) {
        EXPECT_EQ(bright.pixelColor(edge.x(), ComposerButton::tapHeight / 2 - 8), QColor(Qt::black));
    }
    // Compacting ends and the text is emptied before the picture is added, which leaves the
    // attachment as the one reason for the button to be enabled.
    model->setIsCompacting(false);
    model->draft().setText(QString());
    model->addImages({pendingPicture(Qt::red)});
    EXPECT_EQ(sendState(), std::pair(true, 1.0)) << "attachments alone can be sent";
}

TEST_F(ChatInputBarTest, WhileATurnRunsReturnSteersAndOnlyAMessageTheChatTookFlies)
{
    // The stalled answer keeps the turn running for the whole test, so the bar stays in its
    // steering state.
    startStalledTurn();
    settle();
    EXPECT_FALSE(bar->sendButton()->isVisible());
    EXPECT_TRUE(bar->pauseButton()->isVisible());
    EXPECT_TRUE(bar->pauseButton()->isProminent());
    EXPECT_FALSE(bar->steerButton()->isVisible());

    model->draft().setText(QStringLiteral("   "));
    pressReturn();
    EXPECT_TRUE(model->pendingSteers().empty()) << "blank text steers nothing";

    model->draft().setText(QStringLiteral("Use the blue pots"));
    EXPECT_TRUE(bar->steerButton()->isVisible());
    // Virtual time has not moved since the text was set, so Steer is already visible but still at
    // the start of its growth. After settle() it stands at exactly 1 and has taken the prominence
    // from Pause.
    EXPECT_LT(bar->steerButton()->appearance(), 0.1) << "Steer grows in";
    settle();
    EXPECT_DOUBLE_EQ(bar->steerButton()->appearance(), 1);
    EXPECT_FALSE(bar->pauseButton()->isProminent());
    EXPECT_EQ(bar->steerButton()->accessibleDescription(), QStringLiteral("Sends this to the agent while it works"));
    pressReturn();
    ASSERT_EQ(model->pendingSteers().size(), 1u);
    // The flight must know the ID of the message the chat queued, so that the bubble and the
    // flying copy are not shown at the same time.
    EXPECT_EQ(transition.steerFlight().hiddenSteerID(), model->pendingSteers()[0].id)
        << "the flight hides the bubble of the message the chat took";
    EXPECT_FALSE(bar->steerButton()->isVisible()) << "the sent text took Steer with it once it faded";

    // Sets the flight's state directly and calls steerDraft() without a key, so the refusal is
    // tested in the method itself. The draft has to survive, or the person would lose the text.
    transition.setSending(true);
    model->draft().setText(QStringLiteral("And water them"));
    bar->steerDraft();
    EXPECT_EQ(model->pendingSteers().size(), 1u) << "no steering while a send flies";
    EXPECT_EQ(model->draft().text(), QStringLiteral("And water them"));
}

TEST_F(ChatInputBarTest, PauseShowsResumeAndCancelAboveTheTextAndCancelTakesThemAway)
{
    startStalledTurn();
    settle();
    QTest::mouseClick(bar->pauseButton(), Qt::LeftButton);
    settle();
    ASSERT_FALSE(model->isProcessing());
    // A pause ends processing but leaves a request that can be resumed. That stored request, not
    // the running state, is what brings up the row with Resume and Cancel.
    ASSERT_TRUE(chat->resumableChatRequest().has_value());
    EXPECT_TRUE(bar->pausedRow()->isRevealed());
    EXPECT_TRUE(bar->resumeButton()->isVisible());
    EXPECT_EQ(bar->resumeButton()->accessibleDescription(), QStringLiteral("Continues the paused request"));
    EXPECT_EQ(bar->cancelButton()->accessibleDescription(), QStringLiteral("Stops the paused request"));
    EXPECT_EQ(bar->resumeButton()->width(), bar->cancelButton()->width());
    EXPECT_LT(bar->pausedRow()->geometry().bottom(), bar->textView()->parentWidget()->geometry().top());
    // The pair says that the paused row is shown and that no attachments are.
    EXPECT_EQ(bar->composerLayout(), (ChatInputBar::ComposerLayout{true, 0}));
    model->draft().setText(QStringLiteral("More tulips"));
    EXPECT_FALSE(bar->sendButton()->isEnabled()) << "a paused request waits";

    // The draft typed during the pause is still there, so Send becomes enabled as soon as the
    // request is dropped, with no further typing.
    QTest::mouseClick(bar->cancelButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(chat->resumableChatRequest().has_value());
    EXPECT_FALSE(bar->pausedRow()->isVisible());
    EXPECT_TRUE(bar->sendButton()->isEnabled());
}

TEST_F(ChatInputBarTest, ResumeContinuesThePausedRequestAndTheRowGoesWhenTheTurnRuns)
{
    SignedInHostedModels signedIn(defaults, server.baseURL());
    // The first request is answered with a tool call and the second, which carries its result,
    // stalls. Two requests at the server therefore mean that the turn is past the call.
    scriptToolCallThenStall();
    model->draft().setText(QStringLiteral("Plant tulips"));
    settle();
    pressReturn();
    transition.runHeldTurnStarts();
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requests().size() == 2; }));
    // The pause has to wait for the stored checkpoint. Pressed earlier, it could leave a request
    // without the tool call that the resumed one must contain.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const auto stored = storedRequest();
        return stored && stored->checkpoint;
    }));
    settle();
    QTest::mouseClick(bar->pauseButton(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(bar->pausedRow()->isRevealed());

    const qsizetype requestsBefore = server.requests().size();
    // The resumed request gets a stalled answer as well, so the turn is still running when the row
    // and the Pause button are checked.
    server.script(FakeModelServer::route(messagesFormat), ScriptedAnswer::stall(true));
    QTest::mouseClick(bar->resumeButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requests().size() > requestsBefore; }))
        << "the request went on";
    ASSERT_TRUE(model->isProcessing());
    EXPECT_TRUE(server.requests().back().body.contains("call_1")) << "from the tool call it had made";
    settle();
    EXPECT_FALSE(bar->pausedRow()->isVisible()) << "a running turn is not paused";
    EXPECT_TRUE(bar->pauseButton()->isVisible());
    // The pause is noted in a store shared by the whole process under the chat's ID, so it is
    // cleared here to keep it out of later tests.
    UnreadChatsStore::shared().clearPause(chat->id());
}

TEST_F(ChatInputBarTest, PendingPicturesShowInTheStripWhichHidesWhileASendFliesAndFadesARemovedOne)
{
    EXPECT_FALSE(bar->attachmentRow()->isVisible());
    const int emptyHeight = bar->height();
    model->addImages({pendingPicture(Qt::red), pendingPicture(Qt::blue)});
    settle();
    EXPECT_TRUE(bar->attachmentRow()->isVisible());
    EXPECT_EQ(bar->attachmentsBar()->attachments().size(), 2);
    EXPECT_GT(bar->height(), emptyHeight);
    // Reaches 8 further out than the text on each side.
    const int stripLeft = bar->attachmentsBar()->mapTo(bar, QPoint()).x();
    // With a row inset of 8, the text begins 16 inside the card and the strip 8 inside it. The
    // strip is then 16 narrower than the card, 8 on each side.
    EXPECT_EQ(bar->textView()->mapTo(bar, QPoint()).x() - stripLeft, ChatInputBar::rowInset);
    EXPECT_EQ(stripLeft - bar->cardGeometry().left(), 16 - ChatInputBar::rowInset);
    EXPECT_EQ(bar->attachmentsBar()->width(), bar->cardGeometry().width() - 2 * (16 - ChatInputBar::rowInset));

    bar->attachmentsBar()->removeAt(0);
    EXPECT_EQ(model->pendingAttachments().size(), 1u);
    // Looks at direct children alone, because labels deeper inside the strip are not the fading
    // picture of its old look.
    const auto fading = bar->attachmentRow()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(fading.size(), 1) << "the old look lies over the strip";
    time.advance(PendingAttachmentsBar::removalDuration + 50ms);
    // A widget given to deleteLater() goes when its deferred delete event is handled. Advancing
    // the virtual clock does not promise that, so the event is delivered here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(bar->attachmentRow()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());

    // One picture is still pending in the model. It is the running send that hides the strip and
    // makes the layout count 0 attachments.
    transition.setSending(true);
    settle();
    EXPECT_FALSE(bar->attachmentRow()->isVisible()) << "the pictures fly with the prompt";
    EXPECT_EQ(bar->composerLayout().attachmentCount, 0);
}

TEST_F(ChatInputBarTest, TheTextAreaGrowsWithItsTextUpToEightLinesAndTheCardStaysNarrowAndCentred)
{
    // The area is never lower than two lines, even when empty. Five lines give five, within 3
    // pixels, and twelve stop at eight, from where the text scrolls.
    EXPECT_EQ(bar->textView()->height(), int(std::ceil(2 * line())));
    model->draft().setText(QStringLiteral("1\n2\n3\n4\n5"));
    settle();
    EXPECT_NEAR(bar->textView()->height(), 5 * line(), 3);
    model->draft().setText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12"));
    settle();
    EXPECT_EQ(bar->textView()->height(), int(std::ceil(8 * line())));
    EXPECT_TRUE(bar->textView()->isScrollEnabled());

    const QRect card = bar->cardGeometry();
    EXPECT_EQ(card.width(), ChatInputBar::maximumCardWidth);
    // QRect::right() is the last pixel inside, left + width - 1, so the right-hand gap needs one
    // more subtracted. Both sides are measured from the bar's 16 margin, and equal rests mean the
    // card is centred. The bottom check below corrects by one for the same reason.
    EXPECT_EQ(card.left() - 16, 1000 - 16 - card.right() - 1);
    EXPECT_EQ(bar->height() - card.bottom() - 1, 16);
    EXPECT_EQ(bar->textView()->placeholderText(), QStringLiteral("Type here..."));

    // Made without a parent; setAccessoryStack() has to adopt it, which the check of its parent
    // confirms.
    auto* accessories = new ComposerAccessoryStack({new QLabel(QStringLiteral("Building..."))});
    bar->setAccessoryStack(accessories);
    settle();
    EXPECT_EQ(accessories->parentWidget(), bar);
    EXPECT_LE(accessories->geometry().bottom(), bar->cardGeometry().top()) << "the bars sit above the card";
}

TEST_F(ChatInputBarTest, TheInitialFocusComesOnceAndTheSimulatorVariantHasItsOwnControlAndPlaceholder)
{
    ASSERT_TRUE(bar->textView()->hasFocus());
    bar->releaseInputFocus();
    EXPECT_FALSE(bar->textView()->hasFocus()) << "choosing an attachment source takes the focus away";
    bar->textView()->setFocus();
    // A second focusable widget stands for the place the person went to. The draft change that
    // follows would be a chance for the bar to grab the focus again.
    auto* elsewhere = new QWidget(window);
    elsewhere->setFocusPolicy(Qt::StrongFocus);
    elsewhere->show();
    elsewhere->setFocus();
    settle();
    EXPECT_FALSE(bar->textView()->hasFocus());
    model->draft().setText(QStringLiteral("x"));
    settle();
    EXPECT_FALSE(bar->textView()->hasFocus()) << "not refocused after the person left";

    std::vector<bool> made;
    ChatInputBar::Options options;
    options.showSimulator = true;
    // Records the variant asked for at each call, so the list shows both how often the control was
    // made and for which state.
    options.leadingControl = [&](bool simulator, QWidget* parent) {
        made.push_back(simulator);
        return new QLabel(simulator ? QStringLiteral("camera") : QStringLiteral("menu"), parent);
    };
    makeBar(std::move(options));
    EXPECT_FALSE(bar->textView()->hasFocus()) << "no initial focus beside a simulator";
    EXPECT_EQ(bar->textView()->placeholderText(), QStringLiteral("Reference on screen"));
    ASSERT_EQ(made, std::vector<bool>{true});
    EXPECT_EQ(bar->controlsRow()->layout()->indexOf(bar->leadingControl()), 0);
    bar->setShowSimulator(false);
    // Switching the simulator off makes the control anew through the factory, this time with
    // false, on the same bar.
    EXPECT_EQ(made, (std::vector<bool>{true, false}));
    EXPECT_EQ(bar->textView()->placeholderText(), QStringLiteral("Type here..."));
    EXPECT_FALSE(bar->modelPickerMenu()->displayName().isEmpty()) << "the chat's model is named";
}

TEST_F(ChatInputBarTest, TheControlsRowHoldsTheModelMenuTheEffortMenuAndTheUsageRingInThatOrder)
{
    std::vector<QString> ringsFor;
    ChatInputBar::Options options;
    options.leadingControl = [](bool, QWidget* parent) { return new QLabel(QStringLiteral("menu"), parent); };
    options.usageRing = [&](ChatViewModel& viewModel, QWidget* parent) {
        ringsFor.push_back(viewModel.threadID());
        auto* ring = new QWidget(parent);
        ring->setFixedSize(32, 32);
        return ring;
    };
    makeBar(std::move(options));
    ASSERT_EQ(ringsFor, std::vector<QString>{model->threadID()});
    const QLayout* row = bar->controlsRow()->layout();
    EXPECT_EQ(row->indexOf(bar->leadingControl()), 0);
    EXPECT_EQ(row->indexOf(bar->modelPickerMenu()), 1);
    // An index more than one further on means that another layout item lies between the two menus,
    // the space that pushes the effort menu to the right.
    EXPECT_GT(row->indexOf(bar->effortMenu()), row->indexOf(bar->modelPickerMenu()) + 1) << "space between";
    EXPECT_EQ(row->indexOf(bar->usageRing()), row->count() - 1);
    EXPECT_EQ(bar->modelPickerMenu()->chatID(), model->threadID());
    EXPECT_EQ(bar->effortMenu()->chatID(), model->threadID());
    EXPECT_EQ(bar->usageRing()->geometry().right(), bar->controlsRow()->contentsRect().right() - ChatInputBar::rowInset)
        << "the ring closes the row";

    // The pick is set in the shared store, not on the bar, so the menu has to notice the change by
    // itself. It is removed below so that it does not outlast the test.
    ChatModelPicks::shared().setPick(model->threadID(),
                                     duzudevi::ModelChoice(duzudevi::AIProvider::openAI, QStringLiteral("gpt-6-luna")));
    settle();
    EXPECT_EQ(bar->modelPickerMenu()->menuButton()->text(), QStringLiteral("GPT-6 Luna"));
    ChatModelPicks::shared().removePick(model->threadID());

    makeBar({});
    EXPECT_FALSE(bar->usageRing()) << "no ring without its factory";
    EXPECT_EQ(bar->controlsRow()->layout()->indexOf(bar->effortMenu()), bar->controlsRow()->layout()->count() - 1);
}

} // namespace
} // namespace vosk::testing
