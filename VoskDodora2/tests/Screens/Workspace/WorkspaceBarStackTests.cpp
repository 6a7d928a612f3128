/*
 * Runs the stack of bars above the composer against real stores and checks which bars stand, in
 * what order, and what their buttons do. State comes in two ways: through the inputs the workspace
 * sets, and through stores such as the allowance, the run registry and the access requests. Either
 * kind of change leads to one coalesced rerun that decides the slots, so a test changes something,
 * settles virtual time and then looks. Button presses come back as strings in one list, which
 * makes both the action and the order visible.
 */
#include "Screens/Workspace/WorkspaceBarStack.h"

#include "Core/Workspace/WorkspaceBarConditions.h"

#include "Core/Accounts/FreeSips.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Core/LocalRuns/LocalRunsFixture.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Models/HostedModels.h"
#include "Core/Accounts/ModelLimitSwitch.h"
#include "Screens/AccessRequests/AccessRequestBar.h"
#include "Screens/AccessRequests/AccessRequestBarSlot.h"
#include "Screens/AccessRequests/AccessRequestButtonRow.h"
#include "Screens/Accounts/VoskSignInCard.h"
#include "Screens/AllowanceBars/OutOfAllowanceBar.h"
#include "Screens/ApiKeys/APIKeysBar.h"
#include "Screens/LocalRuns/LocalRunBar.h"
#include "Screens/Repositories/GitHubReauthenticationCard.h"
#include "Screens/Transcript/ComposerAccessoryStack.h"
#include "Core/Models/HostedModelsCatalogue.h"
#include "Screens/AllowanceBars/ModelSwitchedBar.h"
#include "Support/HostedModelsTesting.h"
#include "Support/PinnedFont.h"
#include "Support/VirtualTime.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::testing::workspace_bar_stack_tests {
namespace {

using namespace std::chrono_literals;

// Takes the place of the catalogue fetch and finishes at once, so a test that needs models has to
// put them in itself.
QCoro::Task<> noCatalogue()
{
    co_return;
}

// A bar of a subsystem the test stands in for: one button that runs the bar's action.
QWidget* fakeBar(const QString& title, std::function<void()> action = {})
{
    auto* button = new QPushButton(title);
    // Gives each fake a known least height, which the check on the stack's total height relies on.
    button->setMinimumHeight(40);
    // The button is also the connection's context, so the action cannot run after its bar is
    // deleted.
    if (action)
        QObject::connect(button, &QPushButton::clicked, button, std::move(action));
    return button;
}

// The workspace's bars over the real chat of the project "Garden": its Run
// bars in a registry that runs real commands, its access requests in the
// test's store, an allowance the test publishes, and fakes for the bars of
// subsystems that draw nothing yet. The stack stands above nothing in a
// window of 700 by 900, on virtual time.
class WorkspaceBarStackTest : public LocalRunsTest {
protected:
    // The initialisers rely on the order of the members below: time comes first because the
    // allowance sleeps on it, and the switcher comes last because it takes the models and picks.
    // Its callback asks the allowance which spent tier blocks a model.
    WorkspaceBarStackTest()
        : sips(time.sleep())
        , models(noCatalogue)
        , switcher(models, picks, [this](const QString& modelID) { return sips.blockingTier(modelID); })
    {
        viewModel = std::make_unique<ChatViewModel>(duzudevi::ChatStore::shared().model(gardenChat));
        window.resize(700, 900);
        column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        // The stretch takes the spare height, so the stack sits at the bottom of the window.
        column->addStretch();
    }
    // This body runs before any member is destroyed, so the stack and its bars go while the stores
    // they watch still exist. A test that placed nothing has no stack to delete.
    ~WorkspaceBarStackTest() override
    {
        // The stack owns its bars.
        if (bars)
            delete bars->stack();
    }

    // Turns each action into a line of text with its argument, such as "key i-linear", so tests
    // compare whole sequences.
    WorkspaceBarStack::Actions recordingActions()
    {
        WorkspaceBarStack::Actions actions;
        actions.openAccountsSheet = [this](const QString& entryPoint) { called.append("accounts " + entryPoint); };
        actions.enterIntegrationKey = [this](const WorkspaceIntegration& integration) {
            called.append("key " + integration.id);
        };
        actions.openKeysSheet = [this] { called.append("keys"); };
        actions.showChangesColumn = [this] { called.append("changes column"); };
        actions.presentCommitSheet = [this] { called.append("commit sheet"); };
        actions.answerQuestion = [this](const QString& id) { called.append("question " + id); };
        actions.terminateIOSDownload = [this] { called.append("end download"); };
        actions.fixSetup = [this](const XcodeProblem& problem) { called.append("fix setup " + problem.detail); };
        actions.runRemotely = [this] { called.append("run remotely"); };
        actions.afterSend = [this](bool sent, const QString& text) {
            // The flag prints as 1 or 0, so a refused prompt reads "after send 0" followed by its
            // text.
            called.append(QStringLiteral("after send %1 %2").arg(sent).arg(text));
            // Reads the registry at the moment of the call, which later shows whether the run bar
            // was cleared before the prompt or after it.
            runBarAtSend = runs.bar(gardenChat);
        };
        actions.heightChanged = [this](double height) { heights.append(height); };
        return actions;
    }

    // The sign-in and question fakes pass on their click; the others are just labelled buttons
    // that do nothing.
    static WorkspaceBarStack::Views fakeViews()
    {
        WorkspaceBarStack::Views views;
        views.roadmapStatusBar = [] { return fakeBar(QStringLiteral("Roadmap")); };
        views.integrationSignInBar = [](const WorkspaceIntegration& integration, std::function<void()> onEnterKey) {
            return fakeBar(QStringLiteral("Sign in to ") + integration.name, std::move(onEnterKey));
        };
        views.installLinkBar = [](const QString& chatID) { return fakeBar(QStringLiteral("Install in ") + chatID); };
        views.integrationQuestionBar = [](const QString& id, std::function<void()> onAnswer) {
            return fakeBar(QStringLiteral("Answer ") + id, std::move(onAnswer));
        };
        views.integrationOfferBar = [](const QString& id) { return fakeBar(QStringLiteral("Offer ") + id); };
        return views;
    }

    // Builds the stack and lets it come to rest. Call it once per test, since the destructor
    // deletes just the last stack made. Whatever a test sets in the stores beforehand is there for
    // the first decision.
    WorkspaceBarStack* place(WorkspaceBarStack::Inputs inputs)
    {
        // The stack gets pointers to the fixture's own stores, so a test changes a bar by changing
        // the store.
        WorkspaceBarStack::Stores stores{&sips, &runs, shared, {&picks, &models, &sips, &switcher}};
        bars = new WorkspaceBarStack(*viewModel, std::move(inputs), recordingActions(), fakeViews(), stores,
                                     time.schedule());
        column->addWidget(bars->stack());
        window.show();
        settle(1s);
        return bars;
    }

    // Lets the coalesced rerun and the slots' springs come to rest.
    void settle(std::chrono::milliseconds span = 1s)
    {
        // Two steps: the first runs the rerun that is due, which starts the springs, and the
        // second gives those springs time to move. With a span of zero it runs just the work
        // already due.
        time.advance(0ms);
        time.advance(span);
    }

    // Every store and input holding its bar.
    static WorkspaceBarStack::Inputs everyInput()
    {
        // Fills nine rows: two sign-in cards, the integration sign-in, keys, changes, roadmap,
        // install link, question and offer. Layout flags such as side by side or keyboard stay at
        // their defaults, for a test to set on top.
        WorkspaceBarStack::Inputs inputs;
        inputs.requiresVoskSignIn = true;
        inputs.requiresGitHubSignIn = true;
        inputs.integrationNeedingSignIn = linear;
        inputs.missingKeyCount = 2;
        inputs.changes.summary.filesChanged = 3;
        inputs.changes.summary.insertions = 12;
        inputs.changes.summary.deletions = 4;
        inputs.hasRoadmapToShow = true;
        inputs.installLinkChat = QStringLiteral("chat-1");
        inputs.integrationQuestionID = QStringLiteral("question-1");
        inputs.integrationOfferID = QStringLiteral("offer-1");
        return inputs;
    }

    // Fills the three rows that no input controls: the allowance, the run bar and the access
    // request. Together with the nine from the inputs that makes twelve of the thirteen slots.
    void holdEveryStore()
    {
        // Nothing is left of 1000, which is what brings up the allowance bar.
        sips.publish(SipsBalance{0, 1000, std::nullopt});
        runs.setBar(gardenChat, startingBar(gardenFolder + QStringLiteral("/site")));
        askForAccess(gardenChat, folderWrite());
        settleEvents();
    }

    static void settleEvents() { AccessRequestStoreFixture::settle(); }

    // The agent of the chat asks the shared store, as its tools do.
    std::shared_ptr<Asking> askForAccess(const QString& chatID, const Target& target)
    {
        // Shared between the test and the coroutine, as the answer arrives long after this
        // function has returned.
        auto asking = std::make_shared<Asking>();
        hearAnswer(shared->ask(chatID, target, false, {}, QUuid::createUuid()), asking);
        return asking;
    }

    // Takes its arguments by value, so they are held in the coroutine's own frame and stay valid
    // while it waits for the answer.
    static QCoro::Task<> hearAnswer(QCoro::Task<Answer> task, std::shared_ptr<Asking> asking)
    {
        const Answer answer = co_await std::move(task);
        asking->answer = answer;
    }

    static RunBar startingBar(const QString& key)
    {
        // Every call makes a new id, so two bars with the same key are still different bars.
        return RunBar{QUuid::createUuid(), key, QStringLiteral("site"), RunBar::Starting{QStringLiteral("npm start")}};
    }

    static RunBar failedBar(const QString& key)
    {
        const RunFailure failure{QStringLiteral("site"), QStringLiteral("`npm start`"), QStringLiteral("exited with code 1"),
                                 false, QStringLiteral("oops"), std::nullopt, std::nullopt};
        return RunBar{QUuid::createUuid(), key, QStringLiteral("site"), RunBar::Failed{failure}};
    }

    // The slots of the stack whose bars stand there now, top to bottom.
    QList<QWidget*> shownSlots() const
    {
        // Two of the slots wrap their bar slot in a widget of their own, so those are unwrapped to
        // ask whether a bar is visible. The outer widget is what gets listed, so the result can be
        // compared with the list of slots in order.
        QList<QWidget*> shown;
        for (QWidget* slot : slotsInOrder()) {
            const auto* base = qobject_cast<AccessoryBarSlotBase*>(slot);
            if (!base) {
                if (auto* limit = qobject_cast<LimitUsedUpBarSlot*>(slot))
                    base = limit->barSlot();
                else if (auto* request = qobject_cast<AccessRequestBarSlot*>(slot))
                    base = request->barSlot();
            }
            if (base && base->isBarVisible())
                shown.append(slot);
        }
        return shown;
    }

    QList<QWidget*> slotsInOrder() const
    {
        // The index in this list is what the cover table uses: 0 allowance, 1 model limit, 2
        // account, 3 GitHub, 4 integration sign-in, 5 keys, 6 run, 7 changes, 8 roadmap, 9 install
        // link, 10 question, 11 offer, 12 access request. Moving a slot means renumbering that
        // table.
        return {bars->allowanceSlot(), bars->modelLimitSlot(), bars->appAccountSlot(), bars->gitHubSlot(),
                bars->integrationSignInSlot(), bars->keysSlot(), bars->runSlot(), bars->changesSlot(),
                bars->roadmapSlot(), bars->installLinkSlot(), bars->questionSlot(), bars->offerSlot(),
                bars->accessRequestSlot()};
    }

    // Gives null both for an empty slot and for a bar of another type, so callers assert on the
    // result before using it.
    template <class Bar>
    static Bar* barIn(AccessoryBarSlotBase* slot)
    {
        return qobject_cast<Bar*>(slot->bar());
    }

    // Static because the static function that fills the inputs reads it.
    static inline const WorkspaceIntegration linear{QStringLiteral("i-linear"), QStringLiteral("Linear"), true};

    PinnedFont font;
    // Keep time above the stores and the switcher below them; the constructor passes the earlier
    // members to the later ones.
    VirtualTime time;
    FreeSips sips;
    HostedModels models;
    ChatModelPicks picks;
    ModelLimitSwitch switcher;
    std::unique_ptr<ChatViewModel> viewModel;
    QWidget window;
    QVBoxLayout* column = nullptr;
    // Null until a test places the stack.
    WorkspaceBarStack* bars = nullptr;
    QStringList called;
    QList<double> heights;
    std::optional<RunBar> runBarAtSend;
};

} // namespace

TEST_F(WorkspaceBarStackTest, EveryBarAtOnceStandsInItsFixedOrderFromTheAllowanceDownToTheAccessRequest)
{
    // The stores are filled before the stack exists, so its very first decision has to pick them
    // up without a change signal.
    holdEveryStore();
    place(everyInput());

    const QList<QWidget*> order = slotsInOrder();
    QList<QWidget*> expected = order;
    expected.removeOne(bars->modelLimitSlot());
    EXPECT_EQ(shownSlots(), expected) << "all but the model-limit slot, which has no spent tier to show";
    // Allows an equal position, because a slot without a bar may take no height: slot 2 can start
    // where the empty slot 1 does.
    for (qsizetype index = 1; index < order.size(); ++index)
        EXPECT_GT(order[index]->y(), order[index - 1]->y() - 1) << "slot " << index << " stands above the one before";
    EXPECT_LT(bars->allowanceSlot()->geometry().bottom(), bars->accessRequestSlot()->geometry().top());

    auto* allowance = barIn<OutOfAllowanceBar>(bars->allowanceSlot());
    ASSERT_TRUE(allowance);
    EXPECT_EQ(allowance->title(), QStringLiteral("Today's allowance is used up"));
    EXPECT_EQ(allowance->message(), QStringLiteral("You've used all of today's allowance."));
    // The balance was published without a refill time, so the bar has none to show.
    EXPECT_EQ(allowance->refillTime(), std::nullopt);
    auto* keys = barIn<APIKeysBar>(bars->keysSlot());
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys->pendingCount(), 2);
    auto* changes = barIn<UncommittedChangesBar>(bars->changesSlot());
    ASSERT_TRUE(changes);
    EXPECT_EQ(changes->values().summary.insertions, 12);
    EXPECT_EQ(changes->values().repositoryName, std::nullopt);
    ASSERT_TRUE(bars->accessRequestSlot()->bar());
    EXPECT_TRUE(bars->hasComposerAccessories());

    ASSERT_FALSE(heights.isEmpty());
    EXPECT_EQ(heights.back(), bars->stack()->height()) << "the stack's height reaches the workspace";
    // Thirteen rows of 40 make 520; a stack whose slots had not opened would stay below that.
    EXPECT_GT(heights.back(), 13 * 40);
}

// One row of the table: the layout flags and the slots that may still show. The name becomes part
// of the test's name, so it has to consist of letters, digits or underscores.
struct CoverCase {
    const char* name;
    bool isSideBySide;
    bool showSimulator;
    bool isBrowserOverlayPresented;
    bool isKeyboardVisible;
    // Rows by their index in the stack's order.
    QList<int> shownRows;
};

class WorkspaceBarStackCover : public WorkspaceBarStackTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(WorkspaceBarStackCover, HidesTheBarsThatACoveredChatOrTheKeyboardLeavesNoRoomFor)
{
    const CoverCase& row = GetParam();
    holdEveryStore();
    // Placed uncovered first, so the change of inputs has to hide bars that already stand.
    place(everyInput());
    WorkspaceBarStack::Inputs inputs = everyInput();
    inputs.isSideBySide = row.isSideBySide;
    inputs.showSimulator = row.showSimulator;
    inputs.isBrowserOverlayPresented = row.isBrowserOverlayPresented;
    inputs.isKeyboardVisible = row.isKeyboardVisible;
    bars->setInputs(inputs);
    settle();

    const QList<QWidget*> order = slotsInOrder();
    QList<QWidget*> expected;
    for (int index : row.shownRows)
        expected.append(order[index]);
    EXPECT_EQ(shownSlots(), expected);
    // The model-limit slot has nothing to show in any row, so its hidden flag is checked instead.
    // The row that lists all twelve other slots expects it unhidden; those with three slots or
    // none expect it hidden.
    EXPECT_EQ(bars->modelLimitSlot()->isBarHidden(), row.shownRows.size() < 12);
    EXPECT_EQ(bars->accessRequestSlot()->isBarHidden(), !row.shownRows.contains(12));
    EXPECT_TRUE(AccessRequestStore::shared().request(gardenChat)) << "a hidden request is still pending";
}

// A chat beside the browser keeps its bars, while a compact chat under the simulator or browser
// loses them all. The keyboard leaves slots 10 to 12, the question, the offer and the access
// request. With keyboard and browser together the cover wins and nothing stays.
INSTANTIATE_TEST_SUITE_P(
    Table, WorkspaceBarStackCover,
    ::testing::Values(CoverCase{"compactUnderTheSimulator", false, true, false, false, {}},
                      CoverCase{"compactUnderTheBrowser", false, false, true, false, {}},
                      CoverCase{"sideBySideBesideTheBrowser", true, false, true, false, {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                      CoverCase{"keyboardUp", false, false, false, true, {10, 11, 12}},
                      CoverCase{"keyboardUpUnderTheBrowser", false, false, true, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkspaceBarStackTest, ClosingTheBrowserOverACompactChatBringsTheBarsBack)
{
    WorkspaceBarStack::Inputs covered = everyInput();
    covered.isBrowserOverlayPresented = true;
    place(covered);
    EXPECT_TRUE(shownSlots().isEmpty());
    // A bar that is held but hidden does not count as an accessory of the composer.
    EXPECT_FALSE(bars->hasComposerAccessories());

    bars->setInputs(everyInput());
    settle();
    // No store was filled here, so the twelve rows of the full case shrink to the nine from the
    // inputs.
    EXPECT_EQ(shownSlots().size(), 9) << "the rows the inputs hold";
    EXPECT_TRUE(bars->hasComposerAccessories());
}

TEST_F(WorkspaceBarStackTest, ManyChangesComeToOneRerunAMomentLater)
{
    place({});
    // Taken after placing, so the first decision is not counted.
    const int before = bars->refreshCount();
    WorkspaceBarStack::Inputs inputs;
    inputs.missingKeyCount = 1;
    bars->setInputs(inputs);
    inputs.requiresVoskSignIn = true;
    bars->setInputs(inputs);
    sips.publish(SipsBalance{0, 1000, std::nullopt});
    runs.setBar(gardenChat, startingBar(QStringLiteral("/elsewhere")));
    // Virtual time has not moved since the four changes, two to the inputs and two to the stores,
    // so no rerun can have been due.
    EXPECT_EQ(bars->refreshCount(), before) << "nothing is decided before the moment passes";
    EXPECT_FALSE(bars->keysSlot()->isBarVisible());
    settle();
    EXPECT_EQ(bars->refreshCount(), before + 1);
    EXPECT_EQ(shownSlots(), (QList<QWidget*>{bars->allowanceSlot(), bars->appAccountSlot(), bars->keysSlot(), bars->runSlot()}));

    // Equal inputs must be recognised as no change; otherwise every update from the workspace
    // would cost a rerun.
    bars->setInputs(inputs);
    settle();
    EXPECT_EQ(bars->refreshCount(), before + 1) << "the same inputs again change nothing";
}

TEST_F(WorkspaceBarStackTest, TheButtonsOfTheBarsCallTheirActions)
{
    WorkspaceBarStack::Inputs inputs = everyInput();
    inputs.requiresGitHubSignIn = false;
    place(inputs);

    auto* card = barIn<VoskSignInCard>(bars->appAccountSlot());
    ASSERT_TRUE(card);
    QTest::mouseClick(card->signInButton(), Qt::LeftButton);
    auto* keys = barIn<APIKeysBar>(bars->keysSlot());
    ASSERT_TRUE(keys);
    // The whole keys bar acts as the button, so its centre is clicked.
    QTest::mouseClick(keys, Qt::LeftButton, {}, keys->rect().center());
    auto* signIn = barIn<QPushButton>(bars->integrationSignInSlot());
    ASSERT_TRUE(signIn);
    EXPECT_EQ(signIn->text(), QStringLiteral("Sign in to Linear"));
    QTest::mouseClick(signIn, Qt::LeftButton);
    auto* question = barIn<QPushButton>(bars->questionSlot());
    ASSERT_TRUE(question);
    QTest::mouseClick(question, Qt::LeftButton);

    // The list follows the clicks, not the slots: keys is pressed before the integration sign-in
    // that stands above it.
    EXPECT_EQ(called, (QStringList{"accounts sign_in_bar", "keys", "key i-linear", "question question-1"}));
    EXPECT_TRUE(bars->keysSlot()->isBarVisible()) << "a bar goes only when its store lets go";
}

// Pairs a layout with the action that the same click must call in it.
struct CommitCase {
    const char* name;
    bool isSideBySide;
    const char* action;
};

class WorkspaceBarStackCommit : public WorkspaceBarStackTest, public ::testing::WithParamInterface<CommitCase> {};

TEST_P(WorkspaceBarStackCommit, CommitOpensTheChangesColumnBesideTheChatElseTheCommitSheet)
{
    WorkspaceBarStack::Inputs inputs;
    inputs.isSideBySide = GetParam().isSideBySide;
    inputs.changes.summary.filesChanged = 1;
    inputs.changes.summary.insertions = 2;
    place(inputs);
    auto* bar = barIn<UncommittedChangesBar>(bars->changesSlot());
    ASSERT_TRUE(bar);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->rect().center());
    // Comparing the whole list also proves that the other of the two actions was not called.
    EXPECT_EQ(called, QStringList{GetParam().action});
}

INSTANTIATE_TEST_SUITE_P(Table, WorkspaceBarStackCommit,
                         ::testing::Values(CommitCase{"sideBySide", true, "changes column"},
                                           CommitCase{"narrow", false, "commit sheet"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkspaceBarStackTest, TheChangesBarFollowsItsCountsAndTheBranchLockInPlace)
{
    WorkspaceBarStack::Inputs inputs;
    inputs.changes.summary.filesChanged = 1;
    inputs.changes.summary.insertions = 2;
    place(inputs);
    auto* bar = barIn<UncommittedChangesBar>(bars->changesSlot());
    ASSERT_TRUE(bar);
    inputs.changes.summary.insertions = 9;
    inputs.changes.isLocked = true;
    bars->setInputs(inputs);
    settle();
    // Compares pointers: a rebuilt bar would show the right numbers but could not animate from the
    // old ones.
    EXPECT_EQ(barIn<UncommittedChangesBar>(bars->changesSlot()), bar) << "the same bar, so its counts roll";
    EXPECT_EQ(bar->values().summary.insertions, 9);
    EXPECT_TRUE(bar->values().isLocked);
    EXPECT_FALSE(bar->isEnabled());
}

TEST_F(WorkspaceBarStackTest, TheGitHubCardTakesTheExpiredWordingFromTheInputs)
{
    WorkspaceBarStack::Inputs inputs;
    inputs.requiresGitHubSignIn = true;
    place(inputs);
    auto* card = barIn<GitHubReauthenticationCard>(bars->gitHubSlot());
    ASSERT_TRUE(card);
    // The first inputs leave the expired flag at its default, so the card starts with the ordinary
    // wording.
    EXPECT_FALSE(card->isExpired());
    inputs.isGitHubSignInExpired = true;
    bars->setInputs(inputs);
    settle();
    // The wording has to change on the card already standing, not on a new one.
    EXPECT_EQ(barIn<GitHubReauthenticationCard>(bars->gitHubSlot()), card);
    EXPECT_TRUE(card->isExpired());
}

TEST_F(WorkspaceBarStackTest, AnsweringTheAccessRequestGoesToTheStoreForTheChat)
{
    // Asked before the stack is placed, so the bar must come from a request that was already
    // pending.
    auto asking = askForAccess(gardenChat, folderWrite());
    settleEvents();
    place({});
    AccessRequestBar* bar = bars->accessRequestSlot()->bar();
    ASSERT_TRUE(bar);
    ASSERT_TRUE(bar->buttonRow());
    QAbstractButton* allow = nullptr;
    // The button is found by its label, so the test does not depend on where it stands in the row.
    for (QAbstractButton* button : bar->buttonRow()->buttons()) {
        if (button->text() == QStringLiteral("Allow"))
            allow = button;
    }
    ASSERT_TRUE(allow);
    QTest::mouseClick(allow, Qt::LeftButton);
    // Two kinds of waiting follow: this one turns the real event loop so that the answer reaches
    // the asking coroutine, and the later one moves virtual time so that the slot can close.
    settleEvents();
    EXPECT_EQ(asking->answer, Answer::allowed);
    settle();
    EXPECT_FALSE(bars->accessRequestSlot()->barSlot()->isBarVisible());
}

TEST_F(WorkspaceBarStackTest, StopWithoutAReachedRepositoryOfTheBarsKeyStillEndsTheDownloadAndStopsNoRun)
{
    const ScopedRepository site = repository(QStringLiteral("site"));
    // A command that would run for ten minutes, so if the run ends during the test, it was
    // stopped.
    const QString command = launchFile(site, QStringLiteral("sleep"), {QStringLiteral("600")}, std::nullopt);
    // Approved in advance, so the run starts without asking first.
    MacApprovals::allowAlways(MacApprovals::Grant::command(command), gardenChat);
    WorkspaceBarStack::Inputs inputs;
    // Holds another repository and not the one that runs, so Stop finds no match for the bar's
    // key.
    inputs.reachedRepositories = {repository(QStringLiteral("other"))};
    place(inputs);
    const StartOutcome starting = begin(site, gardenChat, false);
    // The process starts in real time while the stack lives on virtual time, so each poll also
    // runs the stack's due work.
    ASSERT_TRUE(testsupport::waitUntil([&] { settle(0ms); return runs.hasRun(site.url) && bars->runSlot()->isBarVisible(); }));
    auto* bar = barIn<LocalRunBar>(bars->runSlot());
    ASSERT_TRUE(bar);
    QTest::mouseClick(bar->stopButton(), Qt::LeftButton);
    EXPECT_EQ(called, QStringList{"end download"});
    EXPECT_TRUE(runs.hasRun(site.url)) << "no reached repository is the bar's";
    // No outcome yet: the run is still going after the first Stop.
    EXPECT_FALSE(starting->value);

    // Now the running repository is among those reached, so the same button on the same bar can
    // stop the run.
    inputs.reachedRepositories = {repository(QStringLiteral("other")), site};
    bars->setInputs(inputs);
    settle();
    QTest::mouseClick(bar->stopButton(), Qt::LeftButton);
    finished(starting);
    ASSERT_TRUE(starting->value);
    EXPECT_EQ(*starting->value, RunOutcome{RunOutcome::Stopped{}});
    // The download is ended on both presses, whether or not a run was found.
    EXPECT_EQ(called, (QStringList{"end download", "end download"}));
}

TEST_F(WorkspaceBarStackTest, TheRunBarsSetupActionAndRunRemotelyReachTheWorkspaceWhileARemoteRunIsAvailable)
{
    // The version given here becomes the problem's detail, which is why the recorded action reads
    // "fix setup 15.4".
    runs.setBar(gardenChat, RunBar{QUuid::createUuid(), gardenFolder + QStringLiteral("/app"), QStringLiteral("app"),
                                   RunBar::Setup{XcodeProblem::tooOld(QStringLiteral("15.4"))}});
    place({});
    auto* bar = barIn<LocalRunBar>(bars->runSlot());
    ASSERT_TRUE(bar);
    QTest::mouseClick(bar->setupButton(), Qt::LeftButton);
    EXPECT_EQ(called, QStringList{"fix setup 15.4"});

    runs.setBar(gardenChat, RunBar{QUuid::createUuid(), gardenFolder + QStringLiteral("/app"), QStringLiteral("app"),
                                   RunBar::Setup{XcodeProblem::unavailableHere()}});
    settle();
    // Asked for again because the registry now holds a bar with a new id, so the earlier pointer
    // may no longer be the one shown.
    bar = barIn<LocalRunBar>(bars->runSlot());
    ASSERT_TRUE(bar);
    // Visibility is asked relative to the bar, so the answer does not depend on whether the slot
    // or window shows.
    EXPECT_FALSE(bar->runRemotelyButton()->isVisibleTo(bar)) << "no remote run was said to be available";
    WorkspaceBarStack::Inputs available;
    available.remoteRun = RemoteRunOffer::available;
    bars->setInputs(available);
    settle();
    ASSERT_EQ(barIn<LocalRunBar>(bars->runSlot()), bar) << "the same bar takes the news";
    ASSERT_TRUE(bar->runRemotelyButton()->isVisibleTo(bar));
    QTest::mouseClick(bar->runRemotelyButton(), Qt::LeftButton);
    EXPECT_EQ(called, (QStringList{"fix setup 15.4", "run remotely"}));

    // A bar made while a remote run is available offers it at once.
    runs.setBar(gardenChat, RunBar{QUuid::createUuid(), gardenFolder + QStringLiteral("/other"), QStringLiteral("other"),
                                   RunBar::Setup{XcodeProblem::unavailableHere()}});
    settle();
    auto* fresh = barIn<LocalRunBar>(bars->runSlot());
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->runRemotelyButton()->isVisibleTo(fresh));
}

TEST_F(WorkspaceBarStackTest, AskAgentClearsTheRunBarFirstAndARefusedPromptGoesToTheAfterSendHandler)
{
    // A request waiting to resume makes the chat refuse a new prompt.
    duzudevi::ResumableChatRequest waiting;
    // Set up before the click, as the refusal depends on the chat already holding this request.
    waiting.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    waiting.prompt = QStringLiteral("Plant tulips");
    waiting.serverUserPrompt = QStringLiteral("Plant tulips");
    duzudevi::ChatStore::shared().model(gardenChat)->setResumableChatRequest(waiting);
    runs.setBar(gardenChat, failedBar(gardenFolder + QStringLiteral("/site")));
    place({});
    auto* bar = barIn<LocalRunBar>(bars->runSlot());
    ASSERT_TRUE(bar);
    ASSERT_TRUE(bar->askAgentButton()->isVisibleTo(bar)) << "a failed bar offers Ask Agent to Fix";
    QTest::mouseClick(bar->askAgentButton(), Qt::LeftButton);

    // Needed for the check on the run bar below: that value is also empty when the handler never
    // ran.
    ASSERT_EQ(called.size(), 1);
    EXPECT_TRUE(called.front().startsWith(QStringLiteral("after send 0 "))) << called.front().toStdString();
    EXPECT_TRUE(called.front().contains(QStringLiteral("exited with code 1"))) << "the failure goes back to the composer";
    // Recorded inside the handler, so an empty value means the bar had already been cleared when
    // the prompt was sent.
    EXPECT_EQ(runBarAtSend, std::nullopt) << "the bar went before the prompt";
    settle();
    EXPECT_FALSE(bars->runSlot()->isBarVisible());
}

TEST_F(WorkspaceBarStackTest, TheModelLimitSlotsOwnBarCountsAsABarAboveTheComposer)
{
    // Two free models of the tier "pro" and one that no tier limits; "pro" spent.
    ScopedHostedModelsSnapshot catalogue;
    // The second model is the default and names no limit, so a chat can still use it once "pro" is
    // spent.
    models.exchangeCatalogueForTesting(HostedModelsCatalogue::decode(
        R"({"models":[{"id":"pro-x","tier":"free","name":"Pro X","mode":"x","api_format":"responses","limit":"pro"},
          {"id":"open-b","tier":"free","name":"Open B","mode":"b","api_format":"chat_completions","is_default":true}],
          "limits":[{"key":"pro","name":"Pro"}]})"));
    // The general allowance still has 40 of 100, which keeps the allowance bar away; the spent
    // tier is the one thing that can bring up a bar.
    sips.publish(SipsBalance{40, 100, std::nullopt, {{QStringLiteral("pro"), {20, 0}}}});
    place({});
    // The chat has not picked a limited model yet, so a spent tier alone shows nothing.
    EXPECT_FALSE(bars->hasComposerAccessories());

    // Only the pick changes: the slot moves the chat and shows its notice.
    picks.setPick(gardenChat, duzudevi::ModelChoice(duzudevi::AIProvider::freeModels, QStringLiteral("pro-x")));
    settle();
    ASSERT_TRUE(qobject_cast<ModelSwitchedBar*>(bars->modelLimitSlot()->barSlot()->bar()));
    EXPECT_TRUE(bars->hasComposerAccessories());
    // The conditions worked out from the snapshot must agree with the widgets: the notice is the
    // one bar that counts.
    EXPECT_EQ(WorkspaceBarConditions::shownBars(bars->snapshot()), QList<WorkspaceBar>{WorkspaceBar::modelLimitSwitch});
}

TEST_F(WorkspaceBarStackTest, ARunBarOfAnotherChatShowsNothingHere)
{
    // The registry keeps bars by chat, and the stack was built for the garden chat, so this entry
    // must not reach it.
    runs.setBar(looseChat, startingBar(QStringLiteral("/elsewhere")));
    place({});
    EXPECT_TRUE(shownSlots().isEmpty());
    EXPECT_FALSE(bars->hasComposerAccessories());
}

} // namespace vosk::testing::workspace_bar_stack_tests
