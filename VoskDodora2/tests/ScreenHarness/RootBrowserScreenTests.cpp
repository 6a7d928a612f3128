// The workspace's browser where this process may not start the web engine
// (the root user, as in CI): the browser button and a web app's Run still
// open the browser's place, which says why in place of the page.

#include "ScreenHarness/RepositoryDriving.h"
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/Screenshot.h"
#include "ScreenHarness/WindowLayoutDriving.h"

#include "AppShell/SceneWindow.h"
#include "Core/Browser/WebEngineAvailability.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Foundation/Paths.h"
#include "Screens/Sidebar/ThreadsColumn.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPointer>

namespace vosk::screens {
namespace {

// The project "Orchard", whose one repository "site" is a static site the
// app serves itself on loopback, recorded as a web app.
class RootBrowserScreenTest : public ScreenTest<RootBrowserScreenTest> {
public:
    // The ids are fixed, so the tests can open the chat's row and recognise its workspace without
    // asking the application for them.
    static inline const QString orchardID = QStringLiteral("5EED0000-0000-4000-8000-0000000000E7");
    static inline const QString chatID = QStringLiteral("orchard-rows");

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            writeProjectWithChats(session, QStringLiteral("Orchard"), orchardID, {{chatID, QStringLiteral("Rows"), 300}});
            const QString site = QDir(session.makeProjectFolder(QStringLiteral("Orchard"))).absoluteFilePath("site");
            // The folder has to exist first: neither opening a file for writing nor git's -C
            // option creates it.
            QDir().mkpath(site);
            writeFile(site + QStringLiteral("/index.html"),
                      "<!doctype html><title>Orchard rows</title><h1>Rows of apple trees</h1>\n");
            git(site, {"init", "-q", "-b", "main"});
        }};
    }

protected:
    // Skips where the web engine may run, because the tests need its refusal. GTEST_SKIP returns
    // at once, so neither the base class's SetUp nor the test body runs then.
    void SetUp() override
    {
        if (!WebEngineAvailability::refusal())
            GTEST_SKIP() << "the web engine may run for this user, so the browser refuses nothing";
        ScreenTest::SetUp();
    }

    // The same path that launchOptions filled, found by asking for the project's folder again. The
    // tests use it to look up the site's run and to stop it.
    static QString siteFolder()
    {
        return QDir(app().makeProjectFolder(QStringLiteral("Orchard"))).absoluteFilePath("site");
    }

    // The chat's workspace once the window is the width asked, its site runnable.
    static ProjectWorkspaceView* workspaceAt(int width, bool sideBySide)
    {
        // The type is recorded for "site" relative to its parent folder: for a site at
        // /x/Orchard/site, the path passed last is /x/Orchard. It is set before the wait below,
        // which needs exactly one runnable repository.
        RunConfigurationStore::setRepoType(RepoType::webApp, QStringLiteral("site"), QFileInfo(siteFolder()).path());
        auto* window = waitFor<SceneWindow>();
        if (!window)
            return nullptr;
        // Qt doesn't resize a window below its minimum size, so the minimum is lifted for the
        // narrow width of 600 to take effect.
        window->setMinimumSize(0, 0);
        window->resize(width, window->height());
        ProjectWorkspaceView* workspace = nullptr;
        // All conditions must hold in the same poll: the chat's workspace is visible, has the
        // layout the caller expects at this width, and lists the site as its one runnable
        // repository.
        const bool shown = waitUntil([&] {
            for (auto* each : findAll<ProjectWorkspaceView>())
                if (each->isVisible() && each->state().chatID() == chatID)
                    workspace = each;
            return workspace && workspace->state().isSideBySide() == sideBySide
                && workspace->state().runnableRepositories().size() == 1;
        });
        if (!shown)
            ADD_FAILURE() << "no workspace of the chat with its site shows at width " << width;
        // The pointer can be set although the wait failed, for instance when the workspace shows
        // but keeps the other layout. Null is returned then, so that the caller's ASSERT stops the
        // test.
        return shown ? workspace : nullptr;
    }

    // Searches from the window and not from the workspace, so the button is found wherever in the
    // window the bar sits. Disabled buttons are passed over until they become enabled; the result
    // is null if none does in time.
    static VoskToolbarIconButton* barButton(ProjectWorkspaceView* workspace, const QString& title)
    {
        VoskToolbarIconButton* found = nullptr;
        waitUntil([&] {
            for (auto* button : workspace->window()->findChildren<VoskToolbarIconButton*>())
                if (button->isVisible() && button->fields().title == title && !button->fields().isDisabled)
                    found = button;
            return found != nullptr;
        });
        return found;
    }

    // The refusal as the workspace shows it: its text, visible and within
    // the window once the browser's place rests, in place of the page.
    static QLabel* shownRefusal(ProjectWorkspaceView* workspace)
    {
        QLabel* shown = nullptr;
        waitUntil([&] {
            // While the browser's place moves, a label's position means nothing yet, so no label
            // is looked at before it rests.
            if (workspace->state().isBrowserMoving())
                return false;
            const QRect window = workspace->window()->rect();
            for (auto* label : workspace->findChildren<QLabel*>()) {
                // The label's rectangle in the window's coordinates, so that the whole label can
                // be tested against the window. In a window 1400 wide, a label 200 wide at x 1350
                // reaches past the edge and doesn't count.
                const QRect inWindow(label->mapTo(workspace->window(), QPoint()), label->size());
                if (label->isVisible() && label->text() == WebEngineAvailability::rootRefusal && label->width() > 100
                    && window.contains(inWindow))
                    shown = label;
            }
            return shown != nullptr;
        });
        return shown;
    }

    // The sentence's glyphs are drawn in the label's text colour.
    static void expectDrawn(QLabel* label, const QString& name)
    {
        // A label can be visible and well placed and still paint nothing, so pixels near the text
        // colour are counted, and more than 40 are needed. The screenshot is saved only on
        // failure, since gtest evaluates the message only then.
        const Screenshot shot = Screenshot::of(label);
        const QColor ink = label->palette().color(QPalette::WindowText);
        EXPECT_GT(shot.countNear(label, label->rect(), ink, 60), 40)
            << "the refusal is not drawn: " << shot.save(name).toStdString();
    }
};

// At a width of 1400 the workspace is side by side, and the browser's place is a column next to
// the chat.
TEST_F(RootBrowserScreenTest, TheBrowserButtonOpensTheSideColumnThatSaysWhyThereIsNoPage)
{
    ASSERT_TRUE(openChatRow(chatID));
    ProjectWorkspaceView* workspace = workspaceAt(1400, true);
    ASSERT_TRUE(workspace);
    VoskToolbarIconButton* browser = barButton(workspace, QStringLiteral("Browser"));
    ASSERT_TRUE(browser) << "the bar offers no browser button";

    click(browser);

    QLabel* refusal = shownRefusal(workspace);
    ASSERT_TRUE(refusal) << "the browser button showed no reason";
    EXPECT_TRUE(workspace->state().isBrowserOverlayPresented());
    // The null check comes first because there may be no column at all; the ancestor check then
    // tells the column from any other place the text could show in.
    EXPECT_TRUE(workspace->sideColumnContent() && workspace->sideColumnContent()->isAncestorOf(refusal))
        << "the reason is not in the side column";
    expectDrawn(refusal, QStringLiteral("root-browser-column"));

    // Also clears up for the other test, which shares the application and requires that no browser
    // is open before its run.
    workspace->setBrowserPresented(false, QStringLiteral("dismissed"));
    EXPECT_TRUE(waitUntil([&] { return workspace->sideColumnContent() == nullptr; })) << "the column stays";
}

// At a width of 600 there is no side by side layout. Run has two effects to check here: the site
// is served, and the browser's place opens with the refusal.
TEST_F(RootBrowserScreenTest, RunningTheSiteStartsItAndTheLayerSaysWhyThereIsNoPage)
{
    ASSERT_TRUE(openChatRow(chatID));
    ProjectWorkspaceView* workspace = workspaceAt(600, false);
    ASSERT_TRUE(workspace);
    // If the browser were open already, finding it open later would prove nothing about Run.
    ASSERT_FALSE(workspace->state().isBrowserOverlayPresented());
    VoskToolbarIconButton* run = barButton(workspace, QStringLiteral("Run"));
    ASSERT_TRUE(run) << "the bar offers no Run";

    // Run may carry a menu or be a plain button, and either way has to start the site. In the menu
    // the entry is found by the repository's name.
    if (run->menu()) {
        QAction* entry = nullptr;
        for (QAction* action : run->menu()->actions())
            if (action->text().contains(QStringLiteral("site")))
                entry = action;
        ASSERT_TRUE(entry) << "the Run menu has no entry for the site";
        entry->trigger();
    } else {
        click(run);
    }

    // The run is looked up by the standardized form of the folder's path.
    const QString key = duzudevi::Paths::standardized(siteFolder());
    EXPECT_TRUE(waitUntil([&] { return LocalRuns::shared().servedURL(key).has_value(); })) << "the site's run is not up";
    // Closing the layer may delete the label. The QPointer turns null then, and the wait below
    // takes that as gone, just like a hidden label.
    QPointer<QLabel> refusal = shownRefusal(workspace);
    ASSERT_TRUE(refusal) << "the run showed no reason for its missing page";
    EXPECT_TRUE(workspace->state().isBrowserOverlayPresented());
    expectDrawn(refusal, QStringLiteral("root-browser-layer"));

    workspace->setBrowserPresented(false, QStringLiteral("dismissed"));
    EXPECT_TRUE(waitUntil([&] { return !refusal || !refusal->isVisible(); })) << "the layer stays";
    // The runs live in an object shared by the whole process, so the site would otherwise stay
    // served after this test.
    LocalRuns::shared().stopRunsInside(siteFolder());
}

} // namespace
} // namespace vosk::screens
