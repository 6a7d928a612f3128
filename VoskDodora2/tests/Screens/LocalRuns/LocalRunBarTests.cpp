/*
 * Checks the run bar of a chat at two levels. LocalRunBarContent::of turns a RunBar into plain
 * text, an icon and flags, and the first tests compare that whole value without any widget. The
 * LocalRunBar tests then put bars into a LocalRuns store under a chat, and the view is expected to
 * follow the store, hiding when its chat has no bar. Clicks travel the other way, into the action
 * callbacks, a signal or the store. The last test starts a real process and stops it from the bar.
 */
#include "Screens/LocalRuns/LocalRunBar.h"
#include "Screens/LocalRuns/LocalRunBarContent.h"
#include "Screens/LocalRuns/LocalRunBarIcon.h"

#include "Core/LocalRuns/LocalRunsFixture.h"
#include "Screens/Transcript/LineLimitedText.h"
#include "Support/ScopedFlavor.h"
#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Controls/ProminentButton.h"

#include <QGraphicsEffect>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace vosk::testing {
namespace {

// The run's key and the chat are separate things: the view looks up its bar by chat, while the key
// travels with the run or failure.
const QString key = QStringLiteral("/p/site");
const QString chat = QStringLiteral("chat");

// A failure whose second and third texts are halves of one sentence: the bar joins them with a
// space and adds the full stop, which is why the first half ends in a comma. The flag picks the
// title, "didn't start" for false and "stopped running" for true.
RunFailure failure(bool endedAfterStarting)
{
    return RunFailure{QStringLiteral("site"), QStringLiteral("`npm start`, from .tarnwick/launch.json,"),
                      QStringLiteral("exited with code 1 before opening a port"), endedAfterStarting, QStringLiteral("oops"),
                      std::nullopt, std::nullopt};
}

// Each call makes a new UUID, so two bars of the same phase are different bars. Comparisons of
// their content therefore also show that the ID has no part in it.
RunBar barIn(RunBar::Phase phase, const QString& name = QStringLiteral("site"))
{
    return RunBar{QUuid::createUuid(), key, name, std::move(phase)};
}

// A bar held up by an Xcode problem, named "site" by default like the others.
RunBar setupBar(const XcodeProblem& problem)
{
    return barIn(RunBar::Setup{problem});
}

// The base of the expected values below. Flags and texts not set here keep their defaults, and
// since whole contents are compared, an offer that appears unexpectedly fails the test just as a
// missing one does.
LocalRunBarContent shows(QString title, QString detail, LocalRunBarContent::Icon icon)
{
    LocalRunBarContent content;
    content.title = std::move(title);
    content.detail = std::move(detail);
    content.icon = icon;
    return content;
}

// The shape of a run under way, whether starting or downloading: it spins and can be stopped, but
// has no Not Now.
LocalRunBarContent whileRunning(QString title, QString detail)
{
    LocalRunBarContent content = shows(std::move(title), std::move(detail), LocalRunBarContent::Icon::spinner);
    content.offersStop = true;
    return content;
}

// The shape of a run waiting for something on the computer. An empty action title means there is
// nothing the person can do about it here, as on an Intel Mac, and the drawn bar then shows no
// setup button.
LocalRunBarContent waitingFor(QString title, QString detail, QString action)
{
    LocalRunBarContent content = shows(std::move(title), std::move(detail), LocalRunBarContent::Icon::warning);
    content.offersNotNow = true;
    content.setupActionTitle = std::move(action);
    return content;
}

// The shape of a failed run: it can be put aside or handed to the agent with the given message.
LocalRunBarContent failedWith(QString title, QString detail, QString message)
{
    LocalRunBarContent content = shows(std::move(title), std::move(detail), LocalRunBarContent::Icon::warning);
    content.offersNotNow = true;
    content.askAgentMessage = std::move(message);
    return content;
}

// A table from each phase and Xcode problem to the complete content. The expected message of an
// ordinary failure is taken from the failure itself, so this test proves that it is passed on; its
// wording is pinned in a later test.
TEST(LocalRunBarContentTest, EveryPhaseHasItsTitleDetailIconAndButtons)
{
    // Replaces the title and the message but not the two halves of the sentence, so the detail
    // must still be the ordinary one.
    RunFailure custom = failure(false);
    custom.customTitle = QStringLiteral("The build failed");
    custom.customFixPrompt = QStringLiteral("Fix the build.");
    const QString sentence = QStringLiteral("`npm start`, from .tarnwick/launch.json, exited with code 1 before opening a port.");
    const QString downloaded = QStringLiteral("Run carries on once it's downloaded.");
    // The one problem that a run elsewhere could get round, hence the extra flag. No offer is
    // passed to of() for it, and the detail then carries no remark about remote runs.
    LocalRunBarContent unavailable = waitingFor(QStringLiteral("site didn't start"),
                                                QStringLiteral("Xcode is not available on this computer."), QString());
    unavailable.offersRunRemotely = true;
    struct Case {
        RunBar bar;
        LocalRunBarContent expected;
    };
    // The two downloading rows differ in the known percentage: 42 puts "42% done. " before the
    // sentence, while nullopt leaves the sentence alone.
    const Case cases[] = {
        {barIn(RunBar::Starting{QStringLiteral("npm start")}), whileRunning(QStringLiteral("Starting site"), QStringLiteral("`npm start`"))},
        {barIn(RunBar::Downloading{std::nullopt}), whileRunning(QStringLiteral("Downloading the iOS simulator"), downloaded)},
        {barIn(RunBar::Downloading{42}),
         whileRunning(QStringLiteral("Downloading the iOS simulator"), QStringLiteral("42% done. ") + downloaded)},
        {setupBar(XcodeProblem::tooOld(QStringLiteral("15.4"))),
         waitingFor(QStringLiteral("Xcode needs updating"), QStringLiteral("This computer has Xcode 15.4. Run carries on once it's updated."),
                    QStringLiteral("Update Xcode"))},
        {setupBar(XcodeProblem::needsSetup(QStringLiteral("/Applications/Xcode.app"))),
         waitingFor(QStringLiteral("Xcode needs setting up"),
                    QStringLiteral("Open Xcode once to accept its license and install its components. Run carries on after."),
                    QStringLiteral("Open Xcode"))},
        {setupBar(XcodeProblem::noSimulators(QStringLiteral("/Developer"))),
         waitingFor(QStringLiteral("iOS simulators aren't installed"),
                    QStringLiteral("The iOS simulator is about 8 GB. Run carries on once it's downloaded."), QStringLiteral("Download"))},
        {setupBar(XcodeProblem::intelMac()),
         waitingFor(QStringLiteral("iOS apps need an Apple silicon Mac"),
                    QStringLiteral("This computer can't show iOS simulators in Tarnwick."), QString())},
        {setupBar(XcodeProblem::noXcode()),
         waitingFor(QStringLiteral("Xcode is needed to run iOS apps"),
                    QStringLiteral("It's free from the App Store. Run carries on once it's installed."), QStringLiteral("Get Xcode"))},
        {setupBar(XcodeProblem::unavailableHere()), unavailable},
        {barIn(RunBar::Failed{failure(false)}), failedWith(QStringLiteral("site didn't start"), sentence, failure(false).askAgentMessage())},
        {barIn(RunBar::Failed{failure(true)}), failedWith(QStringLiteral("site stopped running"), sentence, failure(true).askAgentMessage())},
        {barIn(RunBar::Failed{custom}), failedWith(QStringLiteral("The build failed"), sentence, QStringLiteral("Fix the build."))},
    };
    // The expected title is printed on a failure, because the loop itself would not tell which row
    // went wrong.
    for (const Case& entry : cases)
        EXPECT_EQ(LocalRunBarContent::of(entry.bar), entry.expected) << entry.expected.title.toStdString();
}

// The offer adds a sentence to the detail when a remote run lacks something, and adds nothing when
// it is available. The flag stays true in all three cases: it says that this kind of bar suits a
// remote run, and the view decides from the offer whether to draw the button.
TEST(LocalRunBarContentTest, WhereXcodeCannotRunTheDetailSaysWhatARemoteRunLacks)
{
    const QString unavailable = QStringLiteral("Xcode is not available on this computer.");
    struct Case {
        RemoteRunOffer offer;
        QString detail;
    };
    const Case cases[] = {
        {RemoteRunOffer::available, unavailable},
        {RemoteRunOffer::needsSignIn, unavailable + QStringLiteral(" Sign in to your Tarnwick account to run it remotely.")},
        {RemoteRunOffer::notInThisBuild,
         unavailable + QStringLiteral(" Remote runs are not available in this build: they need the Tarnwick backend.")},
    };
    for (const Case& entry : cases) {
        const LocalRunBarContent content = LocalRunBarContent::of(setupBar(XcodeProblem::unavailableHere()), entry.offer);
        EXPECT_EQ(content.detail, entry.detail);
        EXPECT_TRUE(content.offersRunRemotely);
        // Every other bar reads the same whatever a remote run lacks.
        EXPECT_EQ(LocalRunBarContent::of(setupBar(XcodeProblem::noXcode()), entry.offer),
                  LocalRunBarContent::of(setupBar(XcodeProblem::noXcode())));
    }
}

// Spells out the message sent to the agent: the run's name, the failure's own prompt, then the
// closing instructions. A custom prompt replaces all of that, so neither the name nor the launch
// file is added around it.
TEST(LocalRunBarContentTest, TheFixPromptNamesTheRunAndTheLaunchFileUnlessTheFailureBringsItsOwn)
{
    const QString message = LocalRunBarContent::of(barIn(RunBar::Failed{failure(false)})).askAgentMessage;
    EXPECT_EQ(message, QStringLiteral("Running site failed: ") + failure(false).fixPrompt()
                           + QStringLiteral("\n\nPlease fix it so it runs, and check with run_app. If the command itself is "
                                            "wrong, write the right one to .tarnwick/launch.json, which Run reads first."));
    RunFailure own = failure(false);
    own.customFixPrompt = QStringLiteral("Fix the build.");
    EXPECT_EQ(LocalRunBarContent::of(barIn(RunBar::Failed{own})).askAgentMessage, QStringLiteral("Fix the build."));
}

// What the drawn bar offers: each button shown or not, and the setup action's title.
struct Offered {
    bool stop = false;
    bool notNow = false;
    QString setup;
    bool askAgent = false;
    bool runRemotely = false;

    // An empty QString equals a null one, so a row's {} matches a button that is not shown.
    bool operator==(const Offered&) const = default;
};

// Lets Google Test print readable values when a comparison fails, in place of raw bytes.
std::ostream& operator<<(std::ostream& out, const Offered& offered)
{
    return out << "stop " << offered.stop << ", not now " << offered.notNow << ", setup \"" << offered.setup.toStdString()
               << "\", ask agent " << offered.askAgent << ", run remotely " << offered.runRemotely;
}

// Reads the widgets rather than the content. isVisibleTo asks whether a button would show if the
// bar did, so the answer holds for a bar that is not on screen or has no shown window.
Offered offeredBy(const LocalRunBar& bar)
{
    Offered offered;
    offered.stop = bar.stopButton()->isVisibleTo(&bar);
    // Both the row and the button in question have to be visible to the bar for Not Now to count
    // as offered.
    offered.notNow = bar.secondRow()->isVisibleTo(&bar) && bar.dismissButton()->isVisibleTo(&bar);
    // The title is taken just from a visible button, so text left on a hidden one from an earlier
    // bar does not count as an offer.
    offered.setup = bar.setupButton()->isVisibleTo(&bar) ? bar.setupButton()->text() : QString();
    offered.askAgent = bar.askAgentButton()->isVisibleTo(&bar);
    offered.runRemotely = bar.runRemotelyButton()->isVisibleTo(&bar);
    return offered;
}

// One view is driven through all the phases, so each row also checks that nothing lingers from the
// row before. The computer without Xcode draws no remote button in the table, since the owner has
// made no offer yet; the second half makes one and checks when it takes effect.
TEST(LocalRunBarTest, EachPhaseDrawsItsButtonsAndIconAndRunRemotelyWaitsForItsOwner)
{
    // Declared before the view, which is given a reference to it, so that the store outlives the
    // view.
    LocalRuns runs{LocalRuns::Services{}};
    LocalRunBar view(runs, chat, {});
    struct Case {
        RunBar bar;
        Offered offered;
        LocalRunBarContent::Icon icon;
    };
    using Icon = LocalRunBarContent::Icon;
    const Case cases[] = {
        {barIn(RunBar::Starting{QStringLiteral("npm start")}), {true, false, {}, false, false}, Icon::spinner},
        {barIn(RunBar::Downloading{7}), {true, false, {}, false, false}, Icon::spinner},
        {setupBar(XcodeProblem::tooOld(QStringLiteral("15.4"))), {false, true, QStringLiteral("Update Xcode"), false, false}, Icon::warning},
        {setupBar(XcodeProblem::needsSetup(QStringLiteral("/X.app"))), {false, true, QStringLiteral("Open Xcode"), false, false}, Icon::warning},
        {setupBar(XcodeProblem::noSimulators(QStringLiteral("/D"))), {false, true, QStringLiteral("Download"), false, false}, Icon::warning},
        {setupBar(XcodeProblem::intelMac()), {false, true, {}, false, false}, Icon::warning},
        {setupBar(XcodeProblem::noXcode()), {false, true, QStringLiteral("Get Xcode"), false, false}, Icon::warning},
        {setupBar(XcodeProblem::unavailableHere()), {false, true, {}, false, false}, Icon::warning},
        {barIn(RunBar::Failed{failure(false)}), {false, true, {}, true, false}, Icon::warning},
    };
    for (const Case& entry : cases) {
        // The view is not told directly. Setting the chat's bar in the store has to redraw it
        // before the next line reads the buttons.
        runs.setBar(chat, entry.bar);
        EXPECT_EQ(offeredBy(view), entry.offered) << LocalRunBarContent::of(entry.bar).title.toStdString();
        EXPECT_EQ(view.icon()->icon(), entry.icon);
        // The icon widget holds a spinner of its own, which must be hidden again when the icon
        // turns from spinner to warning.
        EXPECT_EQ(view.icon()->spinner()->isVisibleTo(view.icon()), entry.icon == Icon::spinner);
    }

    // Only this computer's own case offers a remote run, once the owner has one.
    view.setRemoteRunOffer(RemoteRunOffer::available);
    // The loop left its last row in place, so the bar shown at this moment is the failed one.
    EXPECT_FALSE(offeredBy(view).runRemotely) << "a failed run is no case for it";
    runs.setBar(chat, setupBar(XcodeProblem::noXcode()));
    EXPECT_FALSE(offeredBy(view).runRemotely);
    runs.setBar(chat, setupBar(XcodeProblem::unavailableHere()));
    // Two conditions meet here: the content allows a remote run and the offer is available. Not
    // Now stays beside the new button.
    EXPECT_EQ(offeredBy(view), (Offered{false, true, {}, false, true}));
    // The request leaves as a signal instead of a callback, and the spy counts it. Unlike Not Now,
    // the click leaves the bar in the store.
    QSignalSpy requested(&view, &LocalRunBar::runRemotelyRequested);
    view.runRemotelyButton()->click();
    EXPECT_EQ(requested.count(), 1);
    EXPECT_TRUE(runs.bar(chat).has_value()) << "the owner decides what becomes of the bar";
    view.setRemoteRunOffer(RemoteRunOffer::needsSignIn);
    // The same bar loses the button when the offer changes, without a new setBar.
    EXPECT_FALSE(offeredBy(view).runRemotely);
}

// The button must hand over the problem of the bar shown at the time of the click, along with its
// details such as the version or path. Four bars follow one another in a single view, so a problem
// remembered from an earlier bar would show up as a wrong entry in the list.
TEST(LocalRunBarTest, TheSetupActionPassesTheBarsProblemAndNotNowTakesTheBarAway)
{
    LocalRuns runs{LocalRuns::Services{}};
    QList<XcodeProblem> fixed;
    // Designated initialisation sets this one action and leaves the others at their defaults.
    LocalRunBar view(runs, chat, {.fixSetup = [&](const XcodeProblem& problem) { fixed.append(problem); }});
    for (const XcodeProblem& problem : {XcodeProblem::tooOld(QStringLiteral("15.4")), XcodeProblem::needsSetup(QStringLiteral("/X.app")),
                                        XcodeProblem::noSimulators(QStringLiteral("/D")), XcodeProblem::noXcode()}) {
        runs.setBar(chat, setupBar(problem));
        view.setupButton()->click();
    }
    EXPECT_EQ(fixed, (QList<XcodeProblem>{XcodeProblem::tooOld(QStringLiteral("15.4")), XcodeProblem::needsSetup(QStringLiteral("/X.app")),
                                          XcodeProblem::noSimulators(QStringLiteral("/D")), XcodeProblem::noXcode()}));
    view.dismissButton()->click();
    // Not Now clears the bar in the store, and the view hides as a consequence, so both ends are
    // checked.
    EXPECT_EQ(runs.bar(chat), std::nullopt);
    EXPECT_TRUE(view.isHidden());
}

// Follows one view from having no bar, through a failure and its handover to the agent, to a new
// starting run. The order matters, because the later checks are about what the failure leaves
// behind when the bar changes.
TEST(LocalRunBarTest, ShowsTheChatsBarAsPlainTextAndSendsTheFailureToTheAgent)
{
    LocalRuns runs{LocalRuns::Services{}};
    QStringList sent;
    // Declared before the view, which is its child. Locals are destroyed in reverse order, so the
    // view leaves the window first and the window does not try to delete an object on the stack.
    QWidget window;
    LocalRunBar view(runs, chat, {.askAgent = [&](const QString& message) { sent.append(message); }}, &window);
    window.show();
    EXPECT_FALSE(view.isVisible());

    RunFailure outside = failure(false);
    // A name with markup in it. It has to appear letter by letter, tags included, which needs the
    // plain text format, as QLabel by default guesses whether text is rich.
    outside.repositoryName = QStringLiteral("<b>site</b>");
    runs.showFailure(outside, key, QStringLiteral("other chat"));
    // The failure of another chat with the same key must not appear here, which shows that the
    // chat decides and not the key.
    EXPECT_FALSE(view.isVisible());
    runs.showFailure(outside, key, chat);
    ASSERT_TRUE(view.isVisible());
    EXPECT_EQ(view.titleLabel()->text(), QStringLiteral("<b>site</b> didn't start"));
    EXPECT_EQ(view.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(view.detailLabel()->text(), outside.what + u' ' + outside.reason + u'.');
    EXPECT_EQ(view.accessibleName(), QStringLiteral("<b>site</b> didn't start")) << "the panel reads as one element";
    EXPECT_FALSE(view.stopButton()->isVisible());
    ASSERT_TRUE(view.askAgentButton()->isVisible());
    EXPECT_EQ(view.askAgentButton()->text(), QStringLiteral("Ask Agent to Fix"));
    EXPECT_EQ(view.dismissButton()->text(), QStringLiteral("Not Now"));

    QTest::mouseClick(view.askAgentButton(), Qt::LeftButton);
    EXPECT_EQ(sent, QStringList{outside.askAgentMessage()});
    // Sending also removes the bar, so the same failure cannot be sent a second time from it.
    EXPECT_EQ(runs.bar(chat), std::nullopt);
    EXPECT_FALSE(view.isVisible());

    runs.setBar(chat, barIn(RunBar::Starting{QStringLiteral("npm start")}));
    ASSERT_TRUE(view.isVisible());
    // The fade is done with a temporary graphics effect. It is present right after the change and
    // must be removed at the end, so the test waits for null rather than for a fixed time.
    EXPECT_NE(view.textColumn()->graphicsEffect(), nullptr) << "the new words fade in";
    EXPECT_TRUE(testsupport::waitUntil([&] { return view.textColumn()->graphicsEffect() == nullptr; }));
    EXPECT_EQ(view.titleLabel()->text(), QStringLiteral("Starting site"));
    EXPECT_TRUE(view.stopButton()->isVisible());
    // The buttons stop being offered at once, while the row around them takes time to fade. That
    // is why these two are checked directly and the row below is waited for.
    EXPECT_FALSE(view.askAgentButton()->isVisibleTo(&view));
    EXPECT_FALSE(view.dismissButton()->isVisibleTo(&view)) << "a starting run is stopped, not put aside";
    EXPECT_TRUE(testsupport::waitUntil([&] { return !view.secondRow()->isVisible(); })) << "the row of choices fades out";
    // Still the one message from the earlier click, so changing the bar sent nothing.
    EXPECT_EQ(sent.size(), 1);
}

// The two labels treat overflow differently: the detail is limited to three lines and cut, while
// the title grows as tall as it needs. The repeated phrase has 29 characters, so twenty of them
// give 580, far more than three lines hold at a width of 360.
TEST(LocalRunBarTest, ALongDetailStopsAtThreeLinesAndALongTitleWraps)
{
    LocalRuns runs{LocalRuns::Services{}};
    LocalRunBar view(runs, chat, {});
    view.resize(360, 200);
    RunFailure wordy = failure(false);
    wordy.repositoryName = QStringLiteral("a repository with a name long enough to need more than one line of the bar");
    wordy.reason = QStringLiteral("exited ") + QStringLiteral("with a very long explanation ").repeated(20);
    runs.showFailure(wordy, key, chat);
    view.show();
    // The real width exists after layout, so the window has to be exposed before the label is
    // measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const int width = view.detailLabel()->width();
    EXPECT_EQ(view.detailLabel()->shownLines(width).size(), 3);
    EXPECT_TRUE(view.detailLabel()->isCut(width));
    // Requires about two lines of height, with two pixels of slack. At a font height of 16 the
    // limit is 30, which one line of 16 fails and two lines of 32 pass.
    EXPECT_GT(view.titleLabel()->height(), 2 * view.titleLabel()->fontMetrics().height() - 2) << "the title is not cut to one line";
}

// The scheme is taken from the view's palette and the flavour from the shared NoltTint, and a
// change of either must recolour the existing buttons. Classic has no hue: it is white with black
// text on a dark window and the reverse on a light one.
TEST(LocalRunBarTest, ThePrimaryButtonsTakeTheFlavoursAccentAndClassicIsWhiteOnDarkAndBlackOnLight)
{
    ScopedFlavor classic(NoltFlavor::classic);
    LocalRuns runs{LocalRuns::Services{}};
    LocalRunBar view(runs, chat, {});
    runs.setBar(chat, setupBar(XcodeProblem::noXcode()));
    // Dark and light are made by hand from the window and text colours, so the result does not
    // depend on the appearance set on the machine.
    QPalette dark = view.palette();
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
    QPalette light = dark;
    light.setColor(QPalette::Window, QColor(250, 250, 250));
    light.setColor(QPalette::WindowText, QColor(20, 20, 20));

    view.setPalette(dark);
    EXPECT_EQ(view.setupButton()->look().tint, QColor(Qt::white));
    EXPECT_EQ(view.setupButton()->look().label, QColor(Qt::black));
    view.setPalette(light);
    // The bar still shows the missing Xcode, so this button is hidden, yet it must have the new
    // colours ready for the phase that shows it.
    EXPECT_EQ(view.askAgentButton()->look().tint, QColor(Qt::black));
    EXPECT_EQ(view.askAgentButton()->look().label, QColor(Qt::white));
    NoltTint::shared().setFlavor(NoltFlavor::matcha);
    // The palette set last was the light one, so the matcha accent is looked up for the light
    // scheme.
    EXPECT_EQ(view.setupButton()->look().tint, NoltFlavors::accentColor(ColorScheme::light, NoltFlavor::matcha).value())
        << "a new flavour recolours a shown bar";
    EXPECT_EQ(view.runRemotelyButton()->look().label, NoltFlavors::accentForeground(ColorScheme::light, NoltFlavor::matcha));
}

using LocalRunBarStopTest = LocalRunsTest;

// Runs the whole path with a real command: the bar appears because a run began, and the click on
// Stop has to end that run with the Stopped outcome. A stopped run is not a failure, so no failure
// bar may take its place.
TEST_F(LocalRunBarStopTest, StopEndsThePersonsRunWhileItStarts)
{
    const ScopedRepository site = repository(QStringLiteral("site"));
    // Sleeping for 600 seconds keeps the process alive without opening a port, so the run stays in
    // its starting phase until it is stopped.
    const QString command = launchFile(site, QStringLiteral("sleep"), {QStringLiteral("600")}, std::nullopt);
    // The approval is granted beforehand, for the same command and chat as the run below, so that
    // the start does not wait for an answer.
    MacApprovals::allowAlways(MacApprovals::Grant::command(command), gardenChat);
    QWidget window;
    LocalRunBar view(runs, gardenChat, {}, &window);
    window.show();

    const StartOutcome starting = begin(site, gardenChat, false);
    // Waits for the bar and also for the run to be registered, so the click has a run to end.
    ASSERT_TRUE(testsupport::waitUntil([&] { return view.isVisible() && runs.hasRun(site.url); }));
    EXPECT_EQ(view.titleLabel()->text(), QStringLiteral("Starting site"));
    QTest::mouseClick(view.stopButton(), Qt::LeftButton);
    finished(starting);
    // The outcome is optional, and this must hold before the next line dereferences it.
    ASSERT_TRUE(starting->value);
    EXPECT_EQ(*starting->value, RunOutcome{RunOutcome::Stopped{}});
    EXPECT_FALSE(view.isVisible());
}

} // namespace
} // namespace vosk::testing
