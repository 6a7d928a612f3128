// The browser toolbar's Publish or Manage over a real workspace, offscreen:
// pages on a fake engine, a repository's files served by a real local run,
// the site's link read from the real publishing file for the signed-in
// account, and the workspace's sheets with a publish sheet that records.

#include "Screens/WorkspaceRuntime/BrowserPublishControl.h"

#include "Core/Browser/BrowserSessions.h"
#include "Core/Browser/WebPageSession.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/Publishing/PublishProjectStore.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspacePieces.h"
#include "Screens/Workspace/WorkspaceSheets.h"
#include "Screens/WorkspaceRuntime/RuntimeColumn.h"
#include "Screens/WorkspaceRuntime/WorkspaceRuntime.h"
#include "Support/ChatsAndProjects.h"
#include "Support/FakeWebPageEngine.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "Support/VoskBackendFixture.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include "Storage/ChatModel.h"
#include "Projects/ProjectModel.h"
#include "RunTask.h"

#include <QCoreApplication>
#include <QDialog>
#include <QThreadPool>
#include <QToolButton>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::browser_publish_control_tests {
namespace {

using testsupport::waitUntil;

// Drives the browser toolbar through a whole workspace and checks when its text button reads
// Publish, reads Manage or is gone. The fixture builds the project, its chat, the workspace and
// the runtime column on it; a test then loads pages into the chat's browser session and polls
// until the bar catches up. Two facts feed the button: the address a local run serves, and the
// site link stored for the signed-in account. A click travels from the button to the request held
// by the workspace's sheets, and from there to a recording dialog maker. Runs and sessions live in
// shared singletons, so the fixture undoes them itself after each test.
const QString siteLink = QStringLiteral("https://garden-site.example.app/");

// The bar's text button that publishes or manages, if it has one.
QToolButton* publishButton(const QList<QWidget*>& controls)
{
    for (QWidget* control : controls) {
        auto* button = qobject_cast<QToolButton*>(control);
        // Icon buttons also pass the cast to QToolButton, so they are ruled out by type before the
        // text is compared.
        if (button && !qobject_cast<VoskToolbarIconButton*>(button)
            && (button->text() == u"Publish" || button->text() == u"Manage"))
            return button;
    }
    return nullptr;
}

// A wide workspace of the project "Garden", whose repositories "notes" and
// "site" it reaches; "site" holds a page to serve. Signed in as account "7".
class BrowserPublishControlTest : public testing::VoskBackendFixture {
protected:
    BrowserPublishControlTest()
    {
        signIn();
        // The maker is set on the shared sessions before any page opens, so each session opened in
        // these tests gets a fake engine of its own.
        BrowserSessions::shared().setSessionMaker([](WebPageViewport viewport, bool landscape) {
            return std::make_unique<WebPageSession>(std::make_unique<testing::FakeWebPageEngine>(), viewport, landscape);
        });
        projects = tests::openChatsAndGardenProject(environment, locations);
        project = projects->projectNamed(QStringLiteral("Garden"));
        chat = duzudevi::ChatStore::shared().createThread(project->id(), QStringLiteral("Roses"));
        environment.temp.writeFile(QStringLiteral("app/UserProjects/Garden/site/index.html"), "<h1>Garden</h1>");
        environment.temp.makeFolder(QStringLiteral("app/UserProjects/Garden/notes"));
        site = repository(QStringLiteral("site"));
        WorkspaceRuntime::install(pieces);
        // Set before the workspace is built, because the pieces are handed over in its
        // constructor; the hook fills in the sheets pointer when it is called.
        pieces.sheets = [this](ProjectWorkspaceView& shown) { attachSheets(shown); };
        WorkspaceInputs inputs;
        inputs.project = project;
        inputs.chat = chat;
        workspace = std::make_unique<ProjectWorkspaceView>(*projects, std::move(inputs), ChatView::Environment{}, pieces);
        workspace->resize(1200, 800);
        workspace->show();
        workspace->state().setReachedRepositories({repository(QStringLiteral("notes")), site});
        column = std::make_unique<RuntimeColumn>(*workspace);
        QCoreApplication::processEvents();
    }
    // Order matters here. The session and the runs are ended while the chat and project they are
    // looked up by still exist, and the column goes before the workspace it was built on. Pool
    // work is then waited for and the events it posted are delivered, all before the projects are
    // closed.
    ~BrowserPublishControlTest() override
    {
        BrowserSessions::shared().endSession(chat->id());
        LocalRuns::shared().stopRunsInside(project->path());
        column.reset();
        workspace.reset();
        BrowserSessions::shared().setSessionMaker(nullptr);
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        ThreadScreens::remove(chat->id());
        tests::closeChatsAndProjects(projects);
    }

    // The name serves as both the first and the last field, which is why the tests can compare a
    // request's repository key with plain "site".
    ScopedRepository repository(const QString& name) const
    {
        return ScopedRepository{name, project->path() + u'/' + name, project->path(), name};
    }

    // The sheets the workspace attaches, with a publish sheet that records
    // the repository it is opened for.
    void attachSheets(ProjectWorkspaceView& shown)
    {
        WorkspaceSheets::Parts parts;
        parts.state = &shown.state();
        parts.host = &shown;
        WorkspaceSheets::Makers makers;
        // The lambda records first and then returns a real dialog, parented to the window so that
        // Qt frees it along with that window.
        makers.publishSheet = [this](const ScopedRepository& opened, WorkspaceSheets::TextHandler, QWidget* window) {
            sheetsOpenedFor.push_back(opened);
            return new QDialog(window);
        };
        sheets = new WorkspaceSheets(std::move(parts), std::move(makers), &shown);
    }

    // The address the site's run serves, once it is up.
    QUrl runSite()
    {
        // A run that does not come up gives an empty address, whose port is -1; a test can check
        // for that before it relies on the page.
        const RunOutcome outcome = testsupport::runTask(LocalRuns::shared().start(site, chat->id(), true, false));
        const auto* up = std::get_if<RunUp>(&outcome.value);
        return up ? up->url : QUrl();
    }

    void showPage(const QUrl& url)
    {
        // A failed assertion in this helper returns from the helper alone, so the calling test
        // carries on and fails at its next wait.
        WebPageSession* page = BrowserSessions::shared().openSession(ToolCallContext{std::nullopt, chat->id(), chat->id()});
        ASSERT_NE(page, nullptr);
        page->load(url);
    }

    NavigationItem* bar() const { return NavigationItem::of(column->page()); }
    // Looked up afresh on each call, so a test holds no pointer to a button that the bar may have
    // replaced in the meantime.
    QToolButton* shownButton() const { return publishButton(bar()->trailing()); }
    bool shows(const QString& text) const { return shownButton() && shownButton()->text() == text; }

    // Goes live for account "8" and signs in as that account.
    void goLiveAsAnotherAccount()
    {
        // The link is stored under account "8" while "7" is still signed in, so it is in place
        // when the account changes; the notification comes last, once both facts are true.
        PublishProjectStore::setLink(siteLink, site, QStringLiteral("8"));
        signIn(1800, QStringLiteral(R"({"id":"8"})"));
        AppNotifications::shared().postVoskAuthDidChange();
    }

    tests::ScopedProjectsEnvironment environment;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    std::shared_ptr<duzudevi::ProjectModel> project;
    std::shared_ptr<duzudevi::ChatModel> chat;
    ScopedRepository site;
    WorkspacePieces pieces;
    std::unique_ptr<ProjectWorkspaceView> workspace;
    std::unique_ptr<RuntimeColumn> column;
    WorkspaceSheets* sheets = nullptr;
    std::vector<ScopedRepository> sheetsOpenedFor;
};

TEST_F(BrowserPublishControlTest, APageOnTheRunsPortOffersPublishWhichOpensThatRepositorysPublishing)
{
    const QUrl served = runSite();
    ASSERT_NE(served.port(), -1);
    workspace->state().setRuntimeColumnWidth(600);
    showPage(QUrl(QStringLiteral("http://example.org/")));
    ASSERT_TRUE(waitUntil([&] { return workspace->state().browserPageURL() == QUrl(QStringLiteral("http://example.org/")); }));
    // Waiting for the title shows that the bar has been filled in, so the missing button below is
    // a result and not just a bar that is still empty.
    ASSERT_TRUE(waitUntil([&] { return bar()->titleView() != nullptr; }));
    EXPECT_EQ(shownButton(), nullptr);

    showPage(served.resolved(QUrl(QStringLiteral("cart?item=rose"))));
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("Publish")); }));
    EXPECT_FALSE(workspace->state().isBrowserSiteLive());
    ASSERT_NE(bar()->titleView(), nullptr);
    ASSERT_NE(shownButton(), nullptr);

    ASSERT_NE(sheets, nullptr);
    shownButton()->click();
    // Asserted rather than expected, since the next line dereferences the request.
    ASSERT_TRUE(sheets->items().browserPublishRequest());
    EXPECT_EQ(sheets->items().browserPublishRequest()->repositoryKey, QStringLiteral("site"));
    // The request is there right after the click, but the sheet may open later, so the recording
    // is polled for; the comparison then also proves that it opened exactly once.
    ASSERT_TRUE(waitUntil([&] { return !sheetsOpenedFor.empty(); }));
    EXPECT_EQ(sheetsOpenedFor, std::vector<ScopedRepository>{site});
}

TEST_F(BrowserPublishControlTest, TheSiteGoingLiveTurnsPublishIntoManageAlsoOnTheLiveSitesOwnPage)
{
    showPage(runSite());
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("Publish")); }));

    goLiveAsAnotherAccount();
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("Manage")); }));
    EXPECT_TRUE(workspace->state().isBrowserSiteLive());

    // With the run stopped, the local port can no longer explain the button, which leaves the
    // stored link's host to tie the page to the repository.
    LocalRuns::shared().stopRunsInside(project->path());
    showPage(QUrl(siteLink).resolved(QUrl(QStringLiteral("about"))));
    // Manage is already showing from the previous page, so the test first waits for the new host;
    // otherwise the next wait could pass on the old state.
    ASSERT_TRUE(waitUntil([&] { return workspace->state().browserPageURL() && workspace->state().browserPageURL()->host() == QUrl(siteLink).host(); }));
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("Manage")); })) << "the live site's page is the repository's";
    shownButton()->click();
    ASSERT_TRUE(sheets->items().browserPublishRequest());
    EXPECT_EQ(sheets->items().browserPublishRequest()->repositoryKey, QStringLiteral("site"));
}

TEST_F(BrowserPublishControlTest, APageOnAnUnrelatedHostOffersNeitherAndIsNoLiveSite)
{
    // No run is started in this test, so Manage has to come from the stored link alone.
    goLiveAsAnotherAccount();
    showPage(QUrl(siteLink));
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("Manage")); }));
    EXPECT_TRUE(workspace->state().isBrowserSiteLive());

    showPage(QUrl(QStringLiteral("https://elsewhere.example.org:8443/")));
    ASSERT_TRUE(waitUntil([&] { return !workspace->state().isBrowserSiteLive(); }));
    ASSERT_TRUE(waitUntil([&] { return shownButton() == nullptr; }));
    // This call hands back widgets that the test must delete itself. The check on them is an
    // EXPECT, so a failure still reaches the cleanup.
    const QList<QWidget*> controls = workspace->pieces().runtime.toolbarControls(*workspace);
    EXPECT_EQ(publishButton(controls), nullptr) << "nor on the workspace's own bar";
    qDeleteAll(controls);
}

} // namespace
} // namespace vosk::browser_publish_control_tests
