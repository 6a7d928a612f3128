/*
 * Takes one changed line in a real git repository through the whole path: the state loads the
 * folder's changes, a presenter shows them in a bar over the window, the bar opens the commit
 * sheet, and the commit clears the bar again. The state object is shared by the test and the
 * presenter and is loaded before the bar is presented. The outcome is checked on screen and then
 * in git's own log.
 */
#include "ScreenHarness/RepositoryDriving.h"
#include "ScreenHarness/ScreenTest.h"

#include "AppShell/SceneWindow.h"
#include "Core/Repositories/UncommittedChangesState.h"
#include "Screens/Repositories/CommitButton.h"
#include "Screens/Repositories/CommitChangesSheet.h"
#include "Screens/Repositories/CommitComposer.h"
#include "Screens/Repositories/CommitMessageField.h"
#include "Screens/Repositories/CommitSheetState.h"
#include "Screens/Repositories/UncommittedChangesBar.h"
#include "Screens/Repositories/UncommittedChangesBarPresenter.h"
#include "Views/Controls/NumericTextLabel.h"
#include "Views/Symbols/StandardColor.h"

#include "GitCommandLine.h"
#include "RunTask.h"

#include <QFile>
#include <QLabel>
#include <QPointer>

// The uncommitted-changes bar shown over the launched window by its
// presenter, on a real repository, leading to the commit sheet.
namespace vosk::screens {
namespace {

// One committed file with one line added since.
void makeRepositoryWithOneNewLine(const QString& folder)
{
    // The branch is named outright so that the repository does not depend on the machine's git
    // settings.
    git(folder, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
    writeFile(folder + QStringLiteral("/days.txt"), "monday\n");
    git(folder, {QStringLiteral("add"), QStringLiteral("-A")});
    git(folder, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("Days")});
    // The file is rewritten with its old line kept, so git counts one insertion and no deletion.
    // This change stays uncommitted and is what the bar counts.
    writeFile(folder + QStringLiteral("/days.txt"), "monday\ntuesday\n");
}

class UncommittedChangesBarScreenTest : public ScreenTest<UncommittedChangesBarScreenTest> {
public:
    static inline const QString projectName = QStringLiteral("Almanac");

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) { makeRepositoryWithOneNewLine(session.makeProjectFolder(projectName)); }};
    }

protected:
    // Asks for the same project folder again just to get its path, so the call must leave the
    // repository made at launch as it is.
    static QString folder() { return app().makeProjectFolder(projectName); }

    // Google Test builds a new fixture for each test, so the loaded changes are not carried from
    // one test to the next.
    std::shared_ptr<UncommittedChangesState> changes = std::make_shared<UncommittedChangesState>();
};

} // namespace

TEST_F(UncommittedChangesBarScreenTest, ThePressedBarOpensTheCommitSheetAndGoesOnceAllIsCommitted)
{
    auto* window = waitFor<SceneWindow>();
    ASSERT_TRUE(window && activate(window));
    testsupport::runTask(changes->load(folder()), screenWait);
    QPointer<UncommittedChangesBarPresenter> presenter = UncommittedChangesBarPresenter::present(window, changes);
    UncommittedChangesBar* bar = presenter->bar();
    ASSERT_TRUE(waitUntil([&] { return bar->isVisible(); })) << "the bar did not show for a changed project";
    EXPECT_EQ(bar->insertionsLabel()->text(), QStringLiteral("+1"));
    // The sign is U+2212, the true minus, so a comparison with an ordinary hyphen would fail.
    EXPECT_EQ(bar->deletionsLabel()->text(), QString(QChar(0x2212)) + QStringLiteral("0"));
    EXPECT_EQ(bar->captionLabel()->text(), QStringLiteral("line changed"));
    EXPECT_EQ(bar->accessibleName(), QStringLiteral("1 lines added, 0 removed, lines changed"));

    // Both counts in their colours, over whatever the window shows beneath.
    const Screenshot shot = Screenshot::of(bar);
    const QWidget* added = bar->insertionsLabel();
    const QWidget* removed = bar->deletionsLabel();
    // The colour is resolved through the bar's own palette, as the drawn text's is expected to be.
    // One pixel within 40 of it is enough, since smoothed letters hold few pixels of the full
    // colour.
    EXPECT_GT(shot.countNear(added, added->rect(), standardColor(StandardColor::green, bar->palette()), 40), 0)
        << "no green in the added count";
    EXPECT_GT(shot.countNear(removed, removed->rect(), standardColor(StandardColor::red, bar->palette()), 40), 0)
        << "no red in the removed count";

    // The click goes to the bar itself at the caption's centre, so pressing on the words must work
    // like pressing the bar.
    click(bar, bar->captionLabel()->geometry().center());
    ASSERT_TRUE(waitUntil([&] {
        // The sheet may be null at first, and once visible it may still be loading; its fields are
        // used only when the repositories are there.
        CommitChangesSheet* sheet = presenter->commitSheet();
        return sheet && sheet->isVisible() && sheet->state()->repositories() && !sheet->state()->isLoading();
    })) << "the commit sheet did not open";
    QPointer<CommitChangesSheet> sheet = presenter->commitSheet();
    type(sheet->composer()->messageField(), QStringLiteral("Add Tuesday"));
    CommitButton* commit = sheet->composer()->commitButton();
    ASSERT_TRUE(waitUntil([&] { return commit->isEnabled(); }));
    click(commit);

    // The QPointer turns null when the sheet is destroyed, so this waits for its end and not just
    // for it to be hidden. The plain composer and button pointers are not used after this.
    ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); })) << "committing everything did not close the sheet";
    EXPECT_TRUE(waitUntil([&] { return !bar->isVisible(); })) << "the bar stayed with nothing left to commit";
    // Git ends the subject line with a newline, which the expected text therefore includes.
    EXPECT_EQ(testsupport::gitOutput({QStringLiteral("-C"), folder(), QStringLiteral("log"), QStringLiteral("-1"),
                                      QStringLiteral("--format=%s")}),
              QStringLiteral("Add Tuesday\n"));
    delete presenter.data();
}

} // namespace vosk::screens
