/*
 * Walks the GitHub pages of the add-project flow, from the owners through one owner's repositories
 * to a single repository, against servers on this machine. SetUp fills the fake GitHub's routes,
 * signs the person in and only then shows the sheet, because the owners page loads when it is
 * shown. The pages report back through the fixture: links they would open land in one list, names
 * of cloned projects in another. One test browses down and back and signs out; the other clones a
 * repository into a folder whose plain name is taken. TearDown removes the sheet while the objects
 * its pages point to are still alive.
 */
#include "ScreenHarness/ScreenTest.h"

#include "AppShell/SceneWindow.h"
#include "Core/Repositories/GitHubAvatarLoader.h"
#include "Core/Repositories/GitHubRepositoryJson.h"
#include "Core/Repositories/SharedGitHubBrowser.h"
#include "Screens/Projects/DialogFilePicker.h"
#include "Screens/Projects/NewProjectLocationSection.h"
#include "Screens/Repositories/GitHubAvatar.h"
#include "Screens/Repositories/GitHubBrowsingPages.h"
#include "Screens/Repositories/GitHubOwnerRepositoriesView.h"
#include "Screens/Repositories/GitHubOwnerRow.h"
#include "Screens/Repositories/GitHubOwnersPage.h"
#include "Screens/Repositories/GitHubRepositoryDetailView.h"
#include "Screens/Repositories/GitHubRepositoryListModel.h"
#include "Screens/SignIn/WebSignInSheet.h"
#include "Views/Controls/NavigationStack.h"

#include "FakeGitHttpsServer.h"
#include "FakeGitHubOAuth.h"
#include "GitCommandLine.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "FakeGitHubServer.h"

#include "Git/GitManagerIdentity.h"
#include "GitHubAuth/GitHubAuth.h"
#include "GitHubAuth/GitHubCredentials.h"
#include "GitHubAuth/GitHubSignIn.h"

#include <QBuffer>
#include <QDir>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vosk::screens {
namespace {

// One plain colour, so that a single pixel inside the shown picture tells whose picture it is. The
// buffer writes straight into the byte array that is returned.
QByteArray pngOf(QColor color)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Changes its own copy of the repository. The picture's address points at the fake server, so the
// avatars load from there.
duzudevi::Json withAvatar(duzudevi::Json repository, const QUrl& avatar)
{
    repository["owner"]["avatar_url"] = avatar.toString().toStdString();
    return repository;
}

// The GitHub pages of the add-project flow in a sheet of the main window,
// over a fake GitHub on loopback where the person is signed in as "ada"
// with one organisation, "orchard-co"; each owner's picture is one colour.
class GitHubBrowsingScreenTest : public ScreenTest<GitHubBrowsingScreenTest> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Without a running app there is no window to put a sheet on. TearDown still runs after
        // this return and then finds a null sheet, which delete accepts.
        if (IsSkipped() || HasFailure())
            return;
        server->route("GET", QStringLiteral("/avatars/ada"), [](const auto&, auto responder) {
            responder->respond(200, pngOf(Qt::blue), {{"Content-Type", "image/png"}});
        });
        server->route("GET", QStringLiteral("/avatars/orchard-co"), [](const auto&, auto responder) {
            responder->respond(200, pngOf(Qt::red), {{"Content-Type", "image/png"}});
        });
        // Two repositories belong to orchard-co and one to ada, so the owners page lists two
        // owners and counts 2 for the organisation. Repositories of one owner share one picture
        // address.
        const std::vector<duzudevi::Json> repositories{
            withAvatar(repositorytesting::repositoryJson(QStringLiteral("orchard-co/harvest"), 1, "Organization"),
                       server->url(QStringLiteral("/avatars/orchard-co"))),
            withAvatar(repositorytesting::repositoryJson(QStringLiteral("ada/notes"), 2),
                       server->url(QStringLiteral("/avatars/ada"))),
            withAvatar(pressJson(), server->url(QStringLiteral("/avatars/orchard-co"))),
        };
        server->json("GET", QStringLiteral("/user/repos"), repositorytesting::listOf(repositories));
        // The launch does not install the GitHub sign-in as the GitHub client's
        // credentials yet; the test does what the launch will.
        previousCredentials = duzudevi::GitManager::gitHubCredentials();
        duzudevi::GitManager::useGitHubCredentials(std::make_shared<duzudevi::GitHubCredentials>());
        // The login is the owner of "ada/notes", so the person appears among the owners by that
        // name. This comes before the sheet is shown, since the owners page offers a sign-in
        // button instead of rows to someone signed out.
        duzudevi::GitHubAuth::rememberSignIn(QStringLiteral("gho_screen"), {.id = 9, .login = QStringLiteral("ada"), .name = {}});

        clones = QDir::cleanPath(app().home().makeFolder(QStringLiteral("Clones")));
        // Takes the name "press" in the clone folder. A clone of orchard-co/press then has to go
        // to "press 2", which is what the clone test expects.
        app().home().makeFolder(QStringLiteral("Clones/press"));
        // The pages get pointers to members of this fixture and functions that capture it, so they
        // must not outlive it. The opener only records a link, so no browser starts.
        GitHubBrowsingPages pages{.browser = &shared,
                                  .sheet = &signInSheet,
                                  .avatars = &avatars,
                                  .opener = SystemLinkOpener([this](const QUrl& link) { opened.append(link); }),
                                  .cloneDestination = [this](GitHubRepositoryDetailView& page) {
                                      return cloneDestination(page);
                                  }};
        sheet = new QDialog(find<SceneWindow>());
        sheet->setWindowModality(Qt::WindowModal);
        // The stack is a child of the sheet and goes with it; the fixture keeps a plain pointer
        // that it never deletes.
        stack = new NavigationStack(pages.ownersPage(), sheet);
        auto* layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(stack);
        sheet->resize(520, 640);
        sheet->show();
    }

    // The folder row of the add-project flow, at "Clones".
    GitHubCloneDestination cloneDestination(GitHubRepositoryDetailView& page)
    {
        auto* row = new NewProjectLocationSection(clones, std::make_shared<DialogFilePicker>());
        // The page is the connection's context, so the connection ends with the page.
        QObject::connect(&page, &GitHubRepositoryDetailView::cloned, &page,
                         [this](std::shared_ptr<duzudevi::ProjectModel> project) { cloned.append(project->name()); });
        // Both functions use the row by plain pointer and are valid only as long as the row lives.
        // The location is read when asked for, not fixed here.
        return {row, [row] { return row->location(); }, [row](bool disabled) { row->setChoosingDisabled(disabled); },
                &app().app().projectsManager()};
    }

    // "orchard-co/press", served by the git server where there is one.
    duzudevi::Json pressJson() const
    {
        // Without a git server the repository keeps the clone address it was made with, which is
        // enough for browsing.
        duzudevi::Json press = repositorytesting::repositoryJson(QStringLiteral("orchard-co/press"), 3, "Organization");
        if (gitServer)
            press["clone_url"] = gitServer->url(QStringLiteral("/press.git")).toString().toStdString();
        return press;
    }

    // The repository's page as the person reaches it: the organisation, then
    // its repository "press". None (and a failed test) when it does not come.
    GitHubRepositoryDetailView* openPress()
    {
        auto* owners = qobject_cast<GitHubOwnersPage*>(stack->root());
        if (!owners || !waitUntil([&] { return owners->ownerRows().size() == 2; })) {
            ADD_FAILURE() << "the owners did not load";
            return nullptr;
        }
        // The second row is orchard-co; ada's comes first.
        click(owners->ownerRows()[1]);
        auto* list = qobject_cast<GitHubOwnerRepositoriesView*>(stack->topPage());
        if (!list || !waitUntil([&] { return list->isVisible() && list->model()->rowCount() == 2; })) {
            ADD_FAILURE() << "orchard-co's repositories did not show";
            return nullptr;
        }
        // The search leaves "press" as the one row, so index 0 below is that repository whatever
        // order the list has.
        type(list->searchField(), QStringLiteral("press"));
        // The click goes to the viewport because visualRect() gives its rectangle in the
        // viewport's coordinates.
        click(list->list()->viewport(), list->list()->visualRect(list->model()->index(0)).center());
        auto* detail = qobject_cast<GitHubRepositoryDetailView*>(stack->topPage());
        if (!detail || !waitUntil([&] { return detail->isVisible(); }))
            ADD_FAILURE() << "press's page did not open";
        return detail;
    }

    // The sign-in and the credentials source are set through static calls and would outlast this
    // fixture, so both are undone here. The members are destroyed only after this, so the fake
    // server still stands while the person is signed out.
    void TearDown() override
    {
        ScreenTest::TearDown();
        delete sheet;
        duzudevi::GitHubAuth::signOut();
        duzudevi::GitManager::useGitHubCredentials(previousCredentials);
    }

    // Null where the git server cannot run here; the clone test is then skipped and the browsing
    // test still runs.
    std::unique_ptr<testsupport::FakeGitHttpsServer> gitServer =
        testsupport::FakeGitHttpsServer::unavailableReason().isEmpty() ? testsupport::FakeGitHttpsServer::start() : nullptr;
    // Declared before the member that points the sign-in at it: members are made in this order and
    // destroyed in reverse, so the server outlives its user.
    std::unique_ptr<testsupport::FakeGitHubServer> server = testsupport::FakeGitHubServer::start();
    // The GitHub client and a configured GitHub sign-in pointed at the fake.
    testsupport::ScopedGitHubSignInServer gitHub{*server};
    SharedGitHubBrowser shared;
    GitHubAvatarLoader avatars;
    WebSignInSheet signInSheet{[](const QUrl&) { return false; }};
    std::shared_ptr<duzudevi::GitHubCredentialsSource> previousCredentials;
    // The main window is the sheet's parent and may delete it first. The pointer then turns null
    // and the delete in TearDown does nothing.
    QPointer<QDialog> sheet;
    NavigationStack* stack = nullptr;
    QList<QUrl> opened;
    QString clones;
    QStringList cloned;
};

} // namespace

TEST_F(GitHubBrowsingScreenTest, BrowsesTheOwnersThenAnOwnersRepositoriesThenOneRepository)
{
    auto* owners = qobject_cast<GitHubOwnersPage*>(stack->root());
    ASSERT_NE(owners, nullptr);
    ASSERT_TRUE(waitUntil([&] { return owners->ownerRows().size() == 2; }))
        << "the page loads when shown: "
        << (shared.browser()->failure() ? shared.browser()->failure()->message.toStdString() : "no failure");
    EXPECT_EQ(stack->title(), "GitHub Repos");
    EXPECT_EQ(owners->ownerRows()[0]->loginLabel()->text(), "ada");
    EXPECT_EQ(owners->ownerRows()[1]->loginLabel()->text(), "orchard-co");
    EXPECT_EQ(owners->ownerRows()[1]->countLabel()->text(), "2");

    // The pictures arrive and show in their shapes: the organisation's corner
    // is rounded at a fifth of the side, the person's picture is a circle.
    GitHubAvatar* person = owners->ownerRows()[0]->avatar();
    GitHubAvatar* organization = owners->ownerRows()[1]->avatar();
    ASSERT_TRUE(waitUntil([&] { return person->showsPicture() && organization->showsPicture(); }));
    // A picture that has arrived may not be painted yet, so the pixels are awaited before the
    // shapes are measured on a fresh screenshot.
    ASSERT_TRUE(waitUntil([&] {
        const Screenshot shot = Screenshot::of(sheet);
        return Screenshot::isNear(shot.pixel(organization, QPoint(18, 18)), Qt::red);
    }));
    const Screenshot shot = Screenshot::of(sheet);
    // The point (5, 5) tells the shapes apart: it lies inside the organisation's slightly rounded
    // corner but outside the person's circle. The organisation's outermost pixel (0, 0) must be
    // cut off.
    EXPECT_TRUE(Screenshot::isNear(shot.pixel(organization, QPoint(5, 5)), Qt::red));
    EXPECT_FALSE(Screenshot::isNear(shot.pixel(organization, QPoint(0, 0)), Qt::red));
    EXPECT_TRUE(Screenshot::isNear(shot.pixel(person, QPoint(18, 18)), Qt::blue));
    EXPECT_FALSE(Screenshot::isNear(shot.pixel(person, QPoint(5, 5)), Qt::blue));

    click(owners->ownerRows()[1]);
    auto* list = qobject_cast<GitHubOwnerRepositoriesView*>(stack->topPage());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(stack->title(), "orchard-co");
    ASSERT_TRUE(waitUntil([&] { return list->isVisible() && list->model()->rowCount() == 2; }));
    type(list->searchField(), QStringLiteral("press"));
    // Checked without waiting: the search filters the list as the text is typed.
    ASSERT_EQ(list->model()->rowCount(), 1);
    const QRect row = list->list()->visualRect(list->model()->index(0));
    click(list->list()->viewport(), row.center());

    // The new page is on top of the stack as soon as the click returns, but it may become visible
    // later, hence the wait below.
    auto* detail = qobject_cast<GitHubRepositoryDetailView*>(stack->topPage());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(stack->title(), "Repository");
    ASSERT_TRUE(waitUntil([&] { return detail->isVisible(); }));
    EXPECT_EQ(detail->nameLabel()->text(), "press");
    click(detail->pageButton());
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://github.com/orchard-co/press"))});

    // One pop leaves the repository, the second its owner's list. The page reached must be the
    // same object as at the start, not a new one.
    stack->pop();
    stack->pop();
    EXPECT_EQ(stack->topPage(), owners);

    QAbstractButton* signOut = findButton(QStringLiteral("Sign Out"));
    ASSERT_NE(signOut, nullptr) << "the bar offers it again on the owners page";
    click(signOut);
    // The event is recorded during the click, while the page's change to its signed-out state is
    // awaited.
    EXPECT_EQ(app().analytics().events(QStringLiteral("github_signed_out")).size(), 1);
    EXPECT_TRUE(waitUntil([&] { return owners->signInButton()->isVisible(); }));
    EXPECT_TRUE(waitUntil([&] { return findButton(QStringLiteral("Sign Out")) == nullptr; }));
    EXPECT_TRUE(owners->ownerRows().isEmpty());
}

TEST_F(GitHubBrowsingScreenTest, ARepositorysPageClonesIntoTheFolderItShowsUnderTheFreeNameItNotes)
{
    if (!gitServer)
        GTEST_SKIP() << testsupport::FakeGitHttpsServer::unavailableReason().toStdString();
    // SetUp has already put this repository's address into the fake GitHub's answer; its content
    // is needed only once the clone starts.
    gitServer->addRepository(QStringLiteral("press"), "printed over https\n");
    GitHubRepositoryDetailView* detail = openPress();
    ASSERT_TRUE(detail);
    auto* row = qobject_cast<NewProjectLocationSection*>(detail->locationRow());
    ASSERT_TRUE(row && row->isVisible()) << "the page shows the folder the clone goes to";
    EXPECT_EQ(row->location(), clones);
    ASSERT_TRUE(detail->renamingNoteLabel()->isVisible());
    EXPECT_EQ(detail->renamingNoteLabel()->text(),
              QStringLiteral("A project named \u201Cpress\u201D already exists, so this clones into \u201Cpress 2\u201D."));

    click(detail->cloneButton());
    // Checked right after the click, so the wait below cannot pass merely because the clone has
    // not begun.
    EXPECT_TRUE(detail->isCloning());
    ASSERT_TRUE(waitUntil([&] { return !detail->isCloning(); }));
    ASSERT_EQ(cloned, QStringList{"press 2"}) << detail->failureLabel()->text().toStdString();
    const QString clone = clones + QStringLiteral("/press 2");
    // Reads the file from the clone's last commit rather than from its folder, which shows that
    // the history came from the git server.
    EXPECT_EQ(testsupport::gitOutput({"-C", clone, "show", "HEAD:README.md"}), QStringLiteral("printed over https\n"));
    EXPECT_TRUE(app().app().projectsManager().projectNamed(QStringLiteral("press 2")));
}

} // namespace vosk::screens
