// The Run bar above a chat's composer in the project "Meadow", read from
// the window as the X server shows it: for each phase of a run its title,
// detail and buttons, the primary buttons filled with the theme's accent,
// and "Not Now" taking the bar away.

#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/ComposerBars.h"
#include "ScreenHarness/RepositoryDriving.h"
#include "ScreenHarness/ScreenTest.h"

#include "Core/LocalRuns/LocalRuns.h"
#include "Screens/LocalRuns/LocalRunBar.h"
#include "Screens/Transcript/LineLimitedText.h"
#include "Screens/Workspace/WorkspaceBarStack.h"
#include "Views/Controls/ProminentButton.h"

#include <QAbstractButton>
#include <QDir>
#include <QGraphicsEffect>
#include <QUuid>

namespace vosk::screens {
namespace {

// The test hands each bar to LocalRuns itself and starts no run, so phases such as a download or
// an outdated Xcode can be shown on any machine. Before texts, buttons or pixels are read,
// settledBar waits until the bar for that phase has come to rest.
class RunBarPhasesScreenTest : public ScreenTest<RunBarPhasesScreenTest> {
public:
    static inline const QString meadow = QStringLiteral("Meadow");

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            const QString folder = QDir(session.makeProjectFolder(meadow)).absolutePath();
            writeFile(folder + QStringLiteral("/README.md"), "Meadow\n");
        }};
    }

protected:
    // The titles of the bar's buttons as the window shows them, in their order.
    static QStringList shownButtons(LocalRunBar* bar)
    {
        QStringList titles;
        // The order is the one written here: Stop, Not Now, then the primary buttons. The expected
        // lists of the cases follow it. The casts give the braced list a single element type,
        // without which the loop wouldn't compile.
        for (QAbstractButton* button : {bar->stopButton(), bar->dismissButton(), static_cast<QAbstractButton*>(bar->setupButton()),
                                        static_cast<QAbstractButton*>(bar->askAgentButton()),
                                        static_cast<QAbstractButton*>(bar->runRemotelyButton())}) {
            if (button->isVisible())
                titles.append(button->text());
        }
        return titles;
    }

    // The bar the slot built for the run's bar once it shows the title with
    // its row of choices at rest.
    static LocalRunBar* settledBar(WorkspaceBarStack* bars, const RunBar& run, const QString& title)
    {
        // A class template can't have Qt's Q_OBJECT macro, so the slot is told apart with
        // dynamic_cast, while the bar it holds allows qobject_cast.
        auto* slot = dynamic_cast<AccessoryBarSlot<RunBar>*>(bars->runSlot());
        if (!slot) {
            ADD_FAILURE() << "the Run bar's slot holds no run bars";
            return nullptr;
        }
        LocalRunBar* bar = nullptr;
        // The model is compared as well as the title, because two cases share the title "meadow
        // didn't start" and the bar of the earlier one could pass for the later. Full opacity,
        // natural height and no graphics effects mean that the bar is at rest, so the pixels read
        // afterwards have their final colours.
        const bool settled = waitUntil([&] {
            // Taken from the slot on each poll, so the result is the bar the slot holds when the
            // wait ends.
            bar = qobject_cast<LocalRunBar*>(slot->bar());
            return bar && slot->model() == run && bar->isVisible() && slot->barOpacity() == 1.0
                && bars->runSlot()->slotHeight() == bars->runSlot()->naturalHeight() && bar->titleLabel()->text() == title
                && bar->secondRow()->graphicsEffect() == nullptr && bar->textColumn()->graphicsEffect() == nullptr;
        });
        if (!settled)
            ADD_FAILURE() << "the Run bar never came to rest showing " << title.toStdString();
        // The last poll may have left a bar that never settled, so null is returned instead of it.
        return settled ? bar : nullptr;
    }
};

// The bar joins two of these fields into its detail: "`npm start`" and the reason become "`npm
// start` exited with code 1 before opening a port.", with the full stop added. The output is not
// part of that text.
RunFailure failedRun()
{
    RunFailure failure;
    failure.repositoryName = QStringLiteral("meadow");
    failure.what = QStringLiteral("`npm start`");
    failure.reason = QStringLiteral("exited with code 1 before opening a port");
    failure.output = QStringLiteral("Error: no such file\n");
    return failure;
}

TEST_F(RunBarPhasesScreenTest, EveryPhaseShowsItsTextsAndButtonsAndThePrimaryOnesInTheAccent)
{
    ChatScreen* screen = startNewChat(meadow);
    ASSERT_TRUE(screen);
    auto* bars = screen->findChild<WorkspaceBarStack*>();
    ASSERT_TRUE(bars) << "the composer has not the workspace's bars";
    const QString chatID = screen->viewModel().threadID();
    // Only a path made by joining names, to serve as the run's key; nothing here creates the
    // folder.
    const QString key = QDir(screen->viewModel().project()->path()).absoluteFilePath(QStringLiteral("meadow"));
    // Each bar gets a new id but the same key and name, so the phase is what sets its texts and
    // buttons.
    const auto barIn = [&](RunBar::Phase phase) { return RunBar{QUuid::createUuid(), key, QStringLiteral("meadow"), std::move(phase)}; };
    const QString downloaded = QStringLiteral("Run carries on once it's downloaded.");
    struct Case {
        RunBar bar;
        QString title;
        QString detail;
        QStringList buttons;
    };
    // The texts are written out as the bar must show them: Downloading with 42 has to read "42%
    // done. Run carries on once it's downloaded." Starting, Downloading and the Intel Mac case
    // list no primary button, so the colour check below finds nothing to look at for them.
    const Case cases[] = {
        {barIn(RunBar::Starting{QStringLiteral("npm start")}), QStringLiteral("Starting meadow"), QStringLiteral("`npm start`"),
         {QStringLiteral("Stop")}},
        {barIn(RunBar::Downloading{42}), QStringLiteral("Downloading the iOS simulator"), QStringLiteral("42% done. ") + downloaded,
         {QStringLiteral("Stop")}},
        {barIn(RunBar::Setup{XcodeProblem::tooOld(QStringLiteral("15.4"))}), QStringLiteral("Xcode needs updating"),
         QStringLiteral("This computer has Xcode 15.4. Run carries on once it's updated."),
         {QStringLiteral("Not Now"), QStringLiteral("Update Xcode")}},
        {barIn(RunBar::Setup{XcodeProblem::noSimulators(QStringLiteral("/Developer"))}), QStringLiteral("iOS simulators aren't installed"),
         QStringLiteral("The iOS simulator is about 8 GB. Run carries on once it's downloaded."),
         {QStringLiteral("Not Now"), QStringLiteral("Download")}},
        {barIn(RunBar::Setup{XcodeProblem::intelMac()}), QStringLiteral("iOS apps need an Apple silicon Mac"),
         QStringLiteral("This computer can't show iOS simulators in Tarnwick."), {QStringLiteral("Not Now")}},
        // Signed in with the backend, the run is offered remotely.
        {barIn(RunBar::Setup{XcodeProblem::unavailableHere()}), QStringLiteral("meadow didn't start"),
         QStringLiteral("Xcode is not available on this computer."), {QStringLiteral("Not Now"), QStringLiteral("Run Remotely")}},
        {barIn(RunBar::Failed{failedRun()}), QStringLiteral("meadow didn't start"),
         QStringLiteral("`npm start` exited with code 1 before opening a port."),
         {QStringLiteral("Not Now"), QStringLiteral("Ask Agent to Fix")}},
    };
    // The cases follow each other in the same chat without a reset, so the change from one phase
    // to the next is tried too.
    for (const Case& entry : cases) {
        // Names title and detail, as the title alone doesn't tell all cases apart.
        SCOPED_TRACE(entry.title.toStdString() + " / " + entry.detail.toStdString());
        LocalRuns::shared().setBar(chatID, entry.bar);
        LocalRunBar* bar = settledBar(bars, entry.bar, entry.title);
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->detailLabel()->text(), entry.detail);
        EXPECT_EQ(shownButtons(bar), entry.buttons);
        EXPECT_TRUE(screen->isAncestorOf(bar)) << "the Run bar is not the chat's";
        expectDrawn(bar, bar->titleLabel());

        // A primary button is a capsule in the accent: its fill above the title.
        const Screenshot shot = Screenshot::of(bar);
        for (ProminentButton* primary : {bar->setupButton(), bar->askAgentButton(), bar->runRemotelyButton()}) {
            if (!primary->isVisible())
                continue;
            // Half way across and 4 pixels down lies between the top edge and the text, so the
            // pixel shows the fill and not a letter. For a button 120 wide it is the point 60, 4.
            const QPoint above(primary->width() / 2, 4);
            EXPECT_TRUE(Screenshot::isNear(shot.pixel(primary, above), primary->look().tint, 12))
                << primary->text().toStdString() << " is not filled with the accent";
        }
    }

    // The bar still showing is that of the last case, so that case has to be one with a "Not Now"
    // button.
    auto* failed = qobject_cast<LocalRunBar*>(bars->runSlot()->bar());
    ASSERT_TRUE(failed);
    click(failed->dismissButton());
    // LocalRuns must have dropped the bar as soon as the click returns, while the slot may take
    // time to close and is awaited.
    EXPECT_EQ(LocalRuns::shared().bar(chatID), std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return !bars->runSlot()->isBarVisible(); }));
}

} // namespace
} // namespace vosk::screens
