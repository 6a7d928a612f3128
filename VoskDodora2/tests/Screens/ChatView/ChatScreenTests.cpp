/*
 * Drives a chat screen with key presses and clicks, then checks the result in several places: the
 * composer, the copy flying over the window, the transcript, the stored history and the requests
 * that reached the model server. Both fixtures build on ChatTurnFixture, which supplies the chat,
 * its model and the server. In the windowed tests a screen delay passes only when the test moves
 * virtual time, so a check placed straight after a key press sees the flight at its start. Some
 * tests also write to process-wide stores, and those put back or clear what they changed before
 * they end.
 */
#include "Screens/ChatView/ChatScreen.h"

#include "Core/Accounts/FreeSips.h"
#include "Screens/AllowanceBars/LimitUsedUpBarSlot.h"
#include "Screens/AllowanceBars/ModelSwitchedBar.h"
#include "Core/ChatSession/ChatTurnFixture.h"
#include "Core/ChatSession/SignedInHostedModels.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatPromptSendTransitionCoordinator.h"
#include "Screens/ChatView/ComposerButton.h"
#include "Screens/ChatView/ComposerCardRow.h"
#include "Screens/ChatView/ComposerLeadingControl.h"
#include "Screens/ChatView/ImagePasteTextView.h"
#include "Screens/ChatView/PausedActionButton.h"
#include "Views/Controls/BorderedCapsuleButton.h"
#include "Core/Models/HostedModels.h"
#include "Core/Accounts/ModelLimitSwitch.h"
#include "Screens/SteerFlight/FlightLabel.h"
#include "Screens/SteerFlight/SteerSendFlight.h"
#include "Support/HostedModelsTesting.h"
#include "Support/PinnedFont.h"
#include "Support/VirtualTime.h"
#include "Screens/Transcript/AgentActivityView.h"
#include "Screens/Transcript/AssistantResponseView.h"
#include "Screens/Transcript/ChatBubbleView.h"
#include "Screens/Transcript/SelectableMarkdownText.h"
#include "Screens/Transcript/UserPromptBubble.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QFile>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace vosk::testing {
namespace {

using namespace std::chrono_literals;

// The Roses chat on its screen in a window, over the chat's real view model
// and the fake model server; delays and animations run on virtual time,
// the network on real time.
class ChatScreenTest : public ChatTurnFixture {
protected:
    // The window has to be shown and active before a test starts, since the first test expects the
    // composer to hold keyboard focus. The closing settle lets opening animations run out, so
    // tests start from a screen at rest.
    ChatScreenTest()
    {
        window.resize(900, 700);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        ChatView::Environment environment;
        environment.schedule = time.schedule();
        // Uptime comes from the same clock as the schedule, so measured time and scheduled delays
        // agree. The count is divided by 1000: a count of 600 reads as 0.6.
        environment.uptime = [this] { return double(time.now().count()) / 1000.0; };
        screen = new ChatScreen(model, {}, environment, &window);
        layout->addWidget(screen);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        settle();
    }
    ~ChatScreenTest() override
    {
        // Deleted here, while the model, the window and the clock it uses still exist. Deletion
        // also takes the screen out of the window's children, so the window won't delete it again.
        // A test that closed the screen itself must leave the pointer null, which makes this a
        // no-op.
        delete screen;
        ChatViewModel::forgetNotificationPermissionAskForTesting();
    }

    // Moves virtual time only and doesn't wait for the network; use settleUntil when the outcome
    // depends on the server or the disk.
    void settle() { time.advance(600ms); }
    // Lets the network and virtual time run until the condition holds.
    bool settleUntil(const std::function<bool()>& condition)
    {
        // Each poll moves virtual time on by one frame before testing the condition. How many
        // frames pass therefore depends on how long the real work takes, so don't rely on an exact
        // virtual time afterwards.
        return testsupport::waitUntil([&] {
            time.advance(VirtualTime::frame);
            return condition();
        });
    }
    // Dereferences the screen, so it and the typing helpers can't be used once a test has deleted
    // the screen.
    ChatInputBar& bar() const { return *screen->inputBar(); }
    void type(const QString& text) { QTest::keyClicks(bar().textView(), text); }
    void pressReturn() { QTest::keyClick(bar().textView(), Qt::Key_Return); }
    // Copies still over the window: one taken away hides at once and is
    // deleted on the next turn.
    qsizetype copiesInFlight() const
    {
        // Searches from the window, not the screen, so the count still works after the screen is
        // deleted.
        const QList<FlightLabel*> copies = window.findChildren<FlightLabel*>();
        return std::count_if(copies.begin(), copies.end(), [](const QWidget* copy) { return !copy->isHidden(); });
    }
    QByteArray historyOnDisk() const
    {
        // A missing file reads as empty, so a poll that looks for text in it just stays false
        // until the history has been written.
        QFile file(chatsFolder() + "/" + chat->id() + "/history.json");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The answer's text, then after a pause the end of the answer.
    void scriptTextInTwoParts(const QString& text)
    {
        const QList<testsupport::ServerSentEvent> events = FakeModelServer::textAnswerEvents(messagesFormat, text);
        // Up to the text's delta, then the closing events.
        const qsizetype split = 3;
        // Events 0 to 2 go out at once and the rest after 2 s. That gap gives a test time to see
        // the text on screen while the turn is still running.
        server.script(FakeModelServer::route(messagesFormat),
                      ScriptedAnswer::stream({{FakeModelServer::eventStreamBody(events.mid(0, split))},
                                              {FakeModelServer::eventStreamBody(events.mid(split)), 2s}}));
    }

    PinnedFont font;
    // Declared before the window so that it is destroyed after it: the screen's environment reads
    // this clock through the fixture.
    VirtualTime time;
    QWidget window;
    ChatScreen* screen = nullptr;
};

TEST_F(ChatScreenTest, AReturnedPromptFliesLandsOnDiskAndInTheTranscriptAndItsAnswerStreamsIn)
{
    SignedInHostedModels signedIn(defaults, server.baseURL());
    // The answer is scripted inside tags, yet the transcript is later expected to hold exactly
    // "Tulips **planted**.", so this also covers the tags being stripped.
    scriptTextInTwoParts(QStringLiteral("<quiverbox_final>Tulips **planted**.</quiverbox_final>"));
    ASSERT_TRUE(bar().textView()->hasFocus()) << "an empty chat's composer takes the focus";
    ASSERT_NE(qobject_cast<ComposerLeadingControl*>(bar().leadingControl()), nullptr);
    type(QStringLiteral("Plant tulips"));
    pressReturn();

    // No virtual time has passed since Return, so the copy can't have landed yet and these checks
    // see the very start of the flight.
    EXPECT_TRUE(screen->flight().isSending());
    EXPECT_EQ(copiesInFlight(), 1) << "the prompt's copy lifts off the composer";
    const TranscriptFlightState& state = screen->chatView()->flightState();
    ASSERT_TRUE(state.pendingPrompt.has_value()) << "the transcript hears the flight at once";
    EXPECT_EQ(state.pendingPrompt->text, QStringLiteral("Plant tulips"));
    // The chat is empty, so the prompt will become entry 0. The same index is hidden, which keeps
    // the real bubble from showing beneath its flying copy.
    EXPECT_EQ(state.pendingPrompt->entryIndex, 0);
    EXPECT_EQ(state.hiddenEntryIndex, std::optional<qsizetype>(0));
    EXPECT_FALSE(bar().sendButton()->isEnabled()) << "no second send while one flies";

    // The answer's first part shows while the turn still runs.
    ASSERT_TRUE(settleUntil([&] {
        // Looked up afresh on each poll, because the answer's bubble, at index 1 after the prompt,
        // may not exist yet.
        ChatBubbleView* answer = screen->chatView()->bubbleAt(1);
        return model->isProcessing() && answer && answer->responseView()
            && answer->responseView()->text().contains(QStringLiteral("planted"));
    }));
    EXPECT_EQ(chat->entryCount(), 1) << "streamed, not yet stored";
    ASSERT_TRUE(settleUntil([&] { return copiesInFlight() == 0 && !screen->flight().isSending(); }))
        << "the copy landed";
    ChatBubbleView* prompt = screen->chatView()->bubbleAt(0);
    ASSERT_NE(prompt, nullptr);
    ASSERT_NE(prompt->promptBubble(), nullptr);
    EXPECT_EQ(prompt->promptBubble()->text(), QStringLiteral("Plant tulips"));
    EXPECT_FALSE(prompt->promptBubble()->isPromptBubbleHidden()) << "the real bubble shows once the copy landed";
    EXPECT_FALSE(screen->chatView()->flightState().hiddenEntryIndex.has_value());
    EXPECT_TRUE(settleUntil([&] { return historyOnDisk().contains("Plant tulips"); }));

    // Two entries are the prompt and its finished answer; the count was 1 while the answer
    // streamed.
    ASSERT_TRUE(settleUntil([&] { return !model->isProcessing() && chat->entryCount() == 2; }));
    EXPECT_TRUE(settleUntil([&] { return historyOnDisk().contains("Tulips **planted**."); }));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests()[0].body.contains("Plant tulips"));
    ChatBubbleView* answer = screen->chatView()->bubbleAt(1);
    ASSERT_TRUE(answer && answer->responseView());
    EXPECT_EQ(answer->responseView()->text(), QStringLiteral("Tulips **planted**."));
    ASSERT_NE(answer->responseView()->markdown(), nullptr);
    // The bubble's text keeps the markdown source, while the rendered document has lost the
    // asterisks.
    EXPECT_EQ(answer->responseView()->markdown()->markdownDocument()->toPlainText(), QStringLiteral("Tulips planted."))
        << "read as rendered markdown";
    EXPECT_TRUE(bar().textView()->toPlainText().isEmpty());
}

TEST_F(ChatScreenTest, ASteerTypedWhileTheTurnRunsGoesToTheChatAndFliesIntoTheWaitingSteers)
{
    // The turn has to be running before the text is typed: that is what makes Return queue a steer
    // instead of starting a new turn.
    startStalledTurn();
    settle();
    type(QStringLiteral("Use the blue pots"));
    pressReturn();
    ASSERT_EQ(model->pendingSteers().size(), 1u);
    const QUuid id = model->pendingSteers()[0].id;
    EXPECT_EQ(model->pendingSteers()[0].text, QStringLiteral("Use the blue pots"));
    SteerSendFlight* steerFlight = screen->flight().steerFlight();
    EXPECT_EQ(steerFlight->hiddenSteerID(), id) << "the waiting bubble hides under its copy";
    EXPECT_EQ(screen->chatView()->snapshot().pendingSteers.size(), 1u);

    // The hidden id is cleared when the copy lands. Only then is the transcript checked for its
    // row of waiting steers, with the turn still running so the steer is still waiting.
    ASSERT_TRUE(settleUntil([&] { return !steerFlight->hiddenSteerID().has_value(); })) << "the copy landed";
    const std::vector<TranscriptRow>& rows = screen->chatView()->rows();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                            [](const TranscriptRow& row) { return row.kind == TranscriptRow::Kind::waitingSteers; }));
    EXPECT_TRUE(model->isProcessing());
}

TEST_F(ChatScreenTest, PauseKeepsTheRequestOnDiskAndResumeContinuesItFromTheScreen)
{
    SignedInHostedModels signedIn(defaults, server.baseURL());
    scriptToolCallThenStall();
    type(QStringLiteral("Plant tulips"));
    pressReturn();
    // The first request is answered with a tool call and the second one stalls. Waiting for the
    // stored checkpoint as well means the pause comes when there is a tool call to resume from.
    ASSERT_TRUE(settleUntil([&] { return server.requests().size() == 2; }));
    ASSERT_TRUE(settleUntil([&] {
        const auto stored = storedRequest();
        return stored && stored->checkpoint;
    }));
    settle();
    QTest::mouseClick(bar().pauseButton(), Qt::LeftButton);
    // The pause is written off the screen's thread; a loaded machine may take a while.
    ASSERT_TRUE(settleUntil([&] {
        const auto stored = storedRequest();
        return !model->isProcessing() && stored && stored->pausedAt;
    })) << "the paused request stays on disk";
    settle();
    EXPECT_TRUE(bar().pausedRow()->isRevealed());
    ASSERT_NE(screen->chatView()->activityView(), nullptr) << "the paused turn's log stays in the transcript";

    const qsizetype requestsBefore = server.requests().size();
    // Scripted before the click so the resumed request finds an answer waiting. It stalls, which
    // keeps the turn running for the checks below.
    server.script(FakeModelServer::route(messagesFormat), ScriptedAnswer::stall(true));
    QTest::mouseClick(bar().resumeButton(), Qt::LeftButton);
    ASSERT_TRUE(settleUntil([&] { return server.requests().size() > requestsBefore; }));
    EXPECT_TRUE(model->isProcessing());
    EXPECT_TRUE(server.requests().back().body.contains("call_1")) << "from the tool call it had made";
    settle();
    EXPECT_FALSE(bar().pausedRow()->isVisible());
    EXPECT_TRUE(bar().pauseButton()->isVisible());
    // The unread store is shared across the process, so the pause recorded for this chat is
    // cleared before the test ends.
    UnreadChatsStore::shared().clearPause(chat->id());
}

// Leaving the screen and closing it mid-flight: the copy goes at once and
// the prompt still reaches the chat.
TEST_F(ChatScreenTest, LeavingOrClosingTheScreenMidFlightTakesTheCopyAwayAndStillSendsThePrompt)
{
    SignedInHostedModels signedIn(defaults, server.baseURL());
    // Leaving comes first because closing deletes the screen and nothing could be typed after it.
    // The second pass starts with the screen hidden by the first, hence the show below.
    for (const bool closes : {false, true}) {
        SCOPED_TRACE(closes ? "closed" : "left");
        scriptText(QStringLiteral("Planted."));
        // Each pass adds a prompt and an answer, so this is 0 and then 2. It doubles as the index
        // of the prompt that the pass sends.
        const qsizetype entries = chat->entryCount();
        if (screen->isHidden())
            screen->show();
        settle();
        type(QStringLiteral("Plant roses"));
        pressReturn();
        ASSERT_EQ(copiesInFlight(), 1);
        ASSERT_EQ(chat->entryCount(), entries) << "the turn waits for the flight";
        if (closes) {
            delete screen;
            screen = nullptr;
        } else {
            screen->hide();
            EXPECT_FALSE(screen->flight().isSending());
            EXPECT_FALSE(screen->chatView()->flightState().pendingPrompt.has_value());
        }
        EXPECT_EQ(copiesInFlight(), 0) << "no copy is left over the window";
        // Uses the plain wait, which leaves virtual time standing still. The prompt must reach the
        // chat without another frame of the flight being run.
        ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing() && chat->entryCount() == entries + 2; }));
        const auto* prompt = chat->conversationHistory()[std::size_t(entries)].as<duzudevi::ConversationEntry::UserPrompt>();
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->content, QStringLiteral("Plant roses"));
    }
}

// The chat's allowance bar stands above its composer: a spent tier moves the
// chat to the model without a tier and the composer says so until OK.
TEST_F(ChatScreenTest, ASpentTierMovesTheChatAndItsComposerShowsTheSwitchUntilOK)
{
    // The shared stores go back to how they were, however the test ends.
    struct Restore {
        QString chatID;
        HostedModelsCatalogue catalogue;
        // Runs when the test's scope ends, also when a failed ASSERT returns early.
        ~Restore()
        {
            ModelLimitSwitch::shared().clearNotice(chatID);
            FreeSips::shared().publish(std::nullopt);
            HostedModels::shared().exchangeCatalogueForTesting(catalogue);
        }
    };
    const ModelLimit pro{QStringLiteral("pro"), QStringLiteral("Pro")};
    // The exchange installs the test's catalogue and hands back the earlier one, which is kept for
    // the restore. The pro-x listing belongs to the pro tier; open-b has no tier and is where the
    // chat should end up.
    const Restore restore{chat->id(), HostedModels::shared().exchangeCatalogueForTesting(catalogueOf(
                                          {listing(QStringLiteral("pro-x"), QStringLiteral("x"),
                                                   HostedModelListing::Tier::free, QStringLiteral("pro")),
                                           listing(QStringLiteral("open-b"), QStringLiteral("b"),
                                                   HostedModelListing::Tier::free, std::nullopt, true)},
                                          {pro}))};
    auto* slot = bar().findChild<LimitUsedUpBarSlot*>();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->chatID(), chat->id());
    EXPECT_FALSE(slot->isBarHidden()) << "the chat screen shows neither a simulator nor an on-screen keyboard";
    EXPECT_EQ(slot->barSlot()->bar(), nullptr);
    // Measured while no bar is shown, as the baseline for the height checks below.
    const int composerHeight = bar().height();

    // The pick is set before the balance is published, so that the publish finds the chat on a
    // model of the spent tier. The pick is read back without a wait, so the move must happen
    // during the publish.
    ChatModelPicks::shared().setPick(chat->id(), duzudevi::ModelChoice(duzudevi::AIProvider::freeModels,
                                                                       QStringLiteral("pro-x")));
    FreeSips::shared().publish(SipsBalance{40, 100, std::nullopt, {{QStringLiteral("pro"), {20, 0}}}});
    EXPECT_EQ(ChatModelPicks::shared().pick(chat->id()).model, QStringLiteral("open-b"));
    auto* switched = qobject_cast<ModelSwitchedBar*>(slot->barSlot()->bar());
    ASSERT_NE(switched, nullptr);
    EXPECT_EQ(switched->switchedText(), QStringLiteral("Switched to OPEN-B")) << "the listing's name";
    EXPECT_EQ(switched->headline(), QStringLiteral("Pro models are used up for today"));
    settle();
    // The composer grows by the bar's height plus 16: a bar 50 high would make it 66 taller. The
    // next check maps the bar's bottom edge into the composer's coordinates, where it may touch
    // the card's top but not pass it.
    EXPECT_EQ(bar().height(), composerHeight + switched->height() + 16) << "the bar stands above the card";
    EXPECT_LE(switched->mapTo(&bar(), QPoint(0, switched->height())).y(), bar().cardGeometry().top());

    QTest::mouseClick(switched->okButton(), Qt::LeftButton);
    EXPECT_TRUE(ModelLimitSwitch::shared().notices().isEmpty());
    // The notice is gone straight after the click, but the bar is only expected to be gone after
    // these 1200 ms of virtual time.
    settle();
    settle();
    EXPECT_EQ(slot->barSlot()->bar(), nullptr);
    EXPECT_EQ(bar().height(), composerHeight);
}

} // namespace
} // namespace vosk::testing

namespace vosk::testing {
namespace {

// The screen of a chat in a host that acts on the attachment menu.
class ChatScreenAttachmentMenuTest : public ChatTurnFixture {
protected:
    // Records the sources in the order their actions fire, so the test can compare both the set
    // and the order.
    QStringList chosen;
};

} // namespace

TEST_F(ChatScreenAttachmentMenuTest, TheComposersMenuOpensTheHostsSourcesAndShowsItsSection)
{
    ChatScreen screen(model, {});
    ComposerLeadingControl::Actions actions;
    actions.onPhotosTap = [this] { chosen.append(QStringLiteral("photos")); };
    actions.onFilesTap = [this] { chosen.append(QStringLiteral("files")); };
    actions.onSketchTap = [this] { chosen.append(QStringLiteral("sketch")); };
    actions.onAttachmentCameraTap = [this] { chosen.append(QStringLiteral("camera")); };
    // The menu is given to the screen, not to the leading control. A control built later must
    // therefore receive it from the screen, which the second pass below checks.
    screen.setAttachmentMenu(actions, [](QMenu& menu) { menu.addSection(QStringLiteral("Prompts")); });

    // The composer shown, and the one built anew when a simulator comes beside the chat and goes.
    for (const bool rebuilt : {false, true}) {
        if (rebuilt) {
            screen.inputBar()->setShowSimulator(true);
            screen.inputBar()->setShowSimulator(false);
        }
        // Without this the second pass would compare eight entries against four.
        chosen.clear();
        // Fetched again on each pass, since rebuilding the composer may replace the control.
        auto* control = qobject_cast<ComposerLeadingControl*>(screen.inputBar()->leadingControl());
        ASSERT_TRUE(control);
        QStringList titles;
        for (QAction* action : control->attachmentMenu()->actions()) {
            // Qt adds a menu section as a separator that carries the text. The title is therefore
            // collected before separators are skipped, or "Prompts" would never be found.
            titles.append(action->text());
            if (!action->isSeparator())
                action->trigger();
        }
        EXPECT_EQ(chosen, (QStringList{"photos", "files", "sketch", "camera"})) << rebuilt;
        EXPECT_TRUE(titles.contains(QStringLiteral("Prompts"))) << titles.join(u',').toStdString();
    }
}

} // namespace vosk::testing
