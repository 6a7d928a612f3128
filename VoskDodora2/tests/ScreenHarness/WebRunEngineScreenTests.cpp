#include "ScreenHarness/RepositoryDriving.h"
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/WindowLayoutDriving.h"

#include "AppShell/SceneWindow.h"
#include "Core/Browser/BrowserAddressText.h"
#include "Core/Browser/BrowserSessions.h"
#include "Core/Browser/WebPageSession.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/Browser/BrowserAddressBar.h"
#include "Views/Controls/ColumnDivider.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/WorkspaceRuntime/RuntimeColumn.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include <QAccessible>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QWebEngineView>

namespace vosk::screens {
namespace {

// A wide window over the project "Meadow", whose two web repositories are
// "site", a static site the app serves itself on loopback, and "api",
// which nothing says how to start.
class WebRunEngineScreenTest : public ScreenTest<WebRunEngineScreenTest> {
public:
    static inline const QString meadowID = QStringLiteral("5EED0000-0000-4000-8000-0000000000E1");
    static inline const QString chatID = QStringLiteral("meadow-paths");

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            writeProjectWithChats(session, QStringLiteral("Meadow"), meadowID, {{chatID, QStringLiteral("Paths"), 300}});
            const QString folder = QDir(session.makeProjectFolder(QStringLiteral("Meadow"))).absolutePath();
            for (const QString& repository : {QStringLiteral("site"), QStringLiteral("api")}) {
                QDir(folder).mkpath(repository);
                writeFile(folder + u'/' + repository + QStringLiteral("/README.md"), "meadow\n");
                git(folder + u'/' + repository, {"init", "-q", "-b", "main"});
            }
            writeFile(folder + QStringLiteral("/site/index.html"),
                      "<!doctype html><title>Meadow paths</title><h1>Paths through the meadow</h1>\n");
            session.scriptTextAnswer(QStringLiteral("It is up."));
        }};
    }

protected:
    // Both repositories recorded as web apps, as the project's settings
    // record them; the workspace's refresh finds them runnable.
    static ProjectWorkspaceView* shownWorkspace()
    {
        const QString folder = QDir(app().makeProjectFolder(QStringLiteral("Meadow"))).absolutePath();
        for (const QString& repository : {QStringLiteral("site"), QStringLiteral("api")})
            RunConfigurationStore::setRepoType(RepoType::webApp, repository, folder);
        ProjectWorkspaceView* workspace = nullptr;
        const bool shown = waitUntil([&] {
            auto* sidebar = find<ProjectRowsNavigationView>();
            ProjectActiveChatView* view = sidebar ? sidebar->detailColumn()->chatView() : nullptr;
            workspace = view && view->isVisible() ? view->workspace() : nullptr;
            return workspace && workspace->state().chatID() == chatID
                && workspace->state().runnableRepositories().size() == 2;
        });
        if (!shown)
            ADD_FAILURE() << "no workspace of the chat with both repositories shows";
        return shown ? workspace : nullptr;
    }

    // Picks the repository from the bar's Run menu, as the person does.
    static bool runFromTheBar(ProjectWorkspaceView* workspace, const QString& repository)
    {
        QAction* entry = nullptr;
        const bool offered = waitUntil([&] {
            QWidget* bar = workspace->navigationStack() ? workspace->navigationStack()->bar() : nullptr;
            for (auto* button : bar ? bar->findChildren<VoskToolbarIconButton*>() : QList<VoskToolbarIconButton*>()) {
                if (!button->isVisible() || button->fields().title != u"Run" || !button->menu())
                    continue;
                for (QAction* action : button->menu()->actions())
                    if (action->text().contains(repository))
                        entry = action;
            }
            return entry != nullptr;
        });
        if (offered)
            entry->trigger();
        return offered;
    }
};

TEST_F(WebRunEngineScreenTest, ARepositoryWithNothingToStartAsksTheAgentInTheExactWords)
{
    ASSERT_TRUE(openChatRow(chatID));
    ProjectWorkspaceView* workspace = shownWorkspace();
    ASSERT_TRUE(workspace);
    const qsizetype before = app().modelRequests().size();

    ASSERT_TRUE(runFromTheBar(workspace, QStringLiteral("api")));

    ASSERT_TRUE(waitUntil([&] { return app().modelRequests().size() > before; })) << "no prompt reached the model";
    const QByteArray body = app().modelRequests().at(before).body;
    const QString prompt = QStringLiteral(
        "Run api. Nothing says how to start it yet, so work that out, write it to .tarnwick/launch.json and start it "
        "with run_app. Fix only what stops it from starting, and stop as soon as it is up.");
    EXPECT_TRUE(body.contains(prompt.toUtf8())) << body.left(2000).toStdString();
    EXPECT_FALSE(workspace->state().isBrowserOverlayPresented()) << "nothing is up to show";
}

TEST_F(WebRunEngineScreenTest, RunningTheStaticSiteOpensItsPageInTheSideColumn)
{
    if (!BrowserSessions::shared().canMakeSessions())
        GTEST_SKIP() << "no web engine runs for this user";
    ASSERT_TRUE(openChatRow(chatID));
    ProjectWorkspaceView* workspace = shownWorkspace();
    ASSERT_TRUE(workspace);
    ASSERT_TRUE(workspace->state().isSideBySide());

    ASSERT_TRUE(runFromTheBar(workspace, QStringLiteral("site")));

    WebPageSession* page = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        page = BrowserSessions::shared().session(chatID);
        return page && page->url() && page->url()->host() == u"localhost" && page->title() == u"Meadow paths";
    })) << "the run's page did not load";
    EXPECT_TRUE(workspace->state().isBrowserOverlayPresented());
    EXPECT_TRUE(waitUntil([&] { return qobject_cast<RuntimeColumn*>(workspace->sideColumnContent()) != nullptr; }))
        << "the page is not in the side column";

    // The page ends while the application still runs, as the app's quit ends it.
    BrowserSessions::shared().endSession(chatID);
    EXPECT_TRUE(waitUntil([&] { return workspace->sideColumnContent() == nullptr; }))
        << "the column stays without a page";
}

// An assistive technology asks about whatever takes the focus, here the
// page's own objects, some of whose classes carry no run-time type
// information; asking must not reach into them as our own widgets.
TEST_F(WebRunEngineScreenTest, AssistiveTechnologyAsksAboutTheFocusedPage)
{
    if (!BrowserSessions::shared().canMakeSessions())
        GTEST_SKIP() << "no web engine runs for this user";
    ASSERT_TRUE(openChatRow(chatID));
    ProjectWorkspaceView* workspace = shownWorkspace();
    ASSERT_TRUE(workspace);
    ASSERT_TRUE(runFromTheBar(workspace, QStringLiteral("site")));
    QWebEngineView* view = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        WebPageSession* page = BrowserSessions::shared().session(chatID);
        const QList<QWebEngineView*> views = workspace->findChildren<QWebEngineView*>();
        view = views.isEmpty() ? nullptr : views.first();
        return page && page->title() == u"Meadow paths" && view && view->isVisible();
    })) << "the run's page did not show";

    ASSERT_TRUE(activate(view));
    view->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(waitUntil([&] { return view->hasFocus() || (view->focusProxy() && view->focusProxy()->hasFocus()); }))
        << "the page did not take the focus";
    QObject* focused = QGuiApplication::focusObject();
    ASSERT_TRUE(focused);
    EXPECT_NE(QAccessible::queryAccessibleInterface(focused), nullptr);
    for (QObject* part : view->findChildren<QObject*>())
        QAccessible::queryAccessibleInterface(part);
    EXPECT_NE(QAccessible::queryAccessibleInterface(view), nullptr);

    BrowserSessions::shared().endSession(chatID);
    EXPECT_TRUE(waitUntil([&] { return workspace->sideColumnContent() == nullptr; }));
}

// The compact address bar in the toolbar of the column that shows the page.
BrowserAddressBar* columnAddressBar(ProjectWorkspaceView* workspace)
{
    for (BrowserAddressBar* bar : workspace->findChildren<BrowserAddressBar*>()) {
        if (bar->isCompact() && bar->isVisible())
            return bar;
    }
    return nullptr;
}

// Where the widget overlaps another shown widget beside it; none when it does not.
QWidget* overlappedNeighbour(QWidget* widget)
{
    for (QWidget* neighbour : widget->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (neighbour != widget && neighbour->isVisible() && neighbour->geometry().intersects(widget->geometry()))
            return neighbour;
    }
    return nullptr;
}

TEST_F(WebRunEngineScreenTest, TheColumnsAddressShowsWholeOnceTheColumnIsDraggedWideAndFitsAgainInANarrowerWindow)
{
    if (!BrowserSessions::shared().canMakeSessions())
        GTEST_SKIP() << "no web engine runs for this user";
    auto* window = waitFor<SceneWindow>();
    ASSERT_TRUE(window);
    const QSize launched = window->size();
    window->resize(ScreenDisplay::screenSize.width(), launched.height());
    ASSERT_TRUE(openChatRow(chatID));
    ProjectWorkspaceView* workspace = shownWorkspace();
    ASSERT_TRUE(workspace);
    ASSERT_TRUE(runFromTheBar(workspace, QStringLiteral("site")));
    WebPageSession* page = nullptr;
    BrowserAddressBar* bar = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        page = BrowserSessions::shared().session(chatID);
        bar = columnAddressBar(workspace);
        return page && page->title() == u"Meadow paths" && bar;
    })) << "the run's page did not show in the column";
    const QString address = BrowserAddressText::displayText(page->url());
    ASSERT_TRUE(address.startsWith(QStringLiteral("localhost:"))) << address.toStdString();

    // Wider by 200, as the person drags the divider: the toolbar has the room.
    dragHorizontally(workspace->divider(), {-100, -200});
    EXPECT_TRUE(waitUntil([&] { return workspace->state().sideColumnWidth() >= 600; }));
    EXPECT_TRUE(waitUntil([&] { return (bar = columnAddressBar(workspace)) && bar->shownLabel() == address; }))
        << "shown: " << (bar ? bar->shownLabel().toStdString() : "no bar") << " in a bar " << (bar ? bar->width() : 0)
        << " wide";

    // Back in the launched window the column is narrower than the width
    // stored: the bar shrinks with it, clear of the toolbar's other items.
    window->resize(launched);
    ASSERT_TRUE(waitUntil([&] { return workspace->state().sideColumnWidth() < 600; }));
    EXPECT_TRUE(waitUntil([&] { return (bar = columnAddressBar(workspace)) && !overlappedNeighbour(bar); }))
        << "the bar, " << (bar ? bar->width() : 0) << " wide, lies over "
        << (bar && overlappedNeighbour(bar) ? overlappedNeighbour(bar)->metaObject()->className() : "nothing");

    BrowserSessions::shared().endSession(chatID);
    EXPECT_TRUE(waitUntil([&] { return workspace->sideColumnContent() == nullptr; }));
}

} // namespace
} // namespace vosk::screens
