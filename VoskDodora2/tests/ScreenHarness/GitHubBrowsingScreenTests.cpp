#include "ScreenHarness/ScreenTest.h"

#include "AppShell/SceneWindow.h"
#include "Core/Repositories/GitHubAvatarLoader.h"
#include "Core/Repositories/GitHubRepositoryJson.h"
#include "Core/Repositories/SharedGitHubBrowser.h"
#include "Screens/Repositories/GitHubAvatar.h"
#include "Screens/Repositories/GitHubBrowsingPages.h"
#include "Screens/Repositories/GitHubOwnerRepositoriesView.h"
#include "Screens/Repositories/GitHubOwnerRow.h"
#include "Screens/Repositories/GitHubOwnersPage.h"
#include "Screens/Repositories/GitHubRepositoryDetailView.h"
#include "Screens/Repositories/GitHubRepositoryListModel.h"
#include "Screens/SignIn/WebSignInSheet.h"
#include "Views/Controls/NavigationStack.h"

#include "FakeGitHubOAuth.h"
#include "FakeGitHubServer.h"

#include "Git/GitManagerIdentity.h"
#include "GitHubAuth/GitHubAuth.h"
#include "GitHubAuth/GitHubCredentials.h"
#include "GitHubAuth/GitHubSignIn.h"

#include <QBuffer>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vosk::screens {
namespace {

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
        if (IsSkipped() || HasFailure())
            return;
        server->route("GET", QStringLiteral("/avatars/ada"), [](const auto&, auto responder) {
            responder->respond(200, pngOf(Qt::blue), {{"Content-Type", "image/png"}});
        });
        server->route("GET", QStringLiteral("/avatars/orchard-co"), [](const auto&, auto responder) {
            responder->respond(200, pngOf(Qt::red), {{"Content-Type", "image/png"}});
        });
        const std::vector<duzudevi::Json> repositories{
            withAvatar(repositorytesting::repositoryJson(QStringLiteral("orchard-co/harvest"), 1, "Organization"),
                       server->url(QStringLiteral("/avatars/orchard-co"))),
            withAvatar(repositorytesting::repositoryJson(QStringLiteral("ada/notes"), 2),
                       server->url(QStringLiteral("/avatars/ada"))),
            withAvatar(repositorytesting::repositoryJson(QStringLiteral("orchard-co/press"), 3, "Organization"),
                       server->url(QStringLiteral("/avatars/orchard-co"))),
        };
        server->json("GET", QStringLiteral("/user/repos"), repositorytesting::listOf(repositories));
        // The launch does not install the GitHub sign-in as the GitHub client's
        // credentials yet; the test does what the launch will.
        previousCredentials = duzudevi::GitManager::gitHubCredentials();
        duzudevi::GitManager::useGitHubCredentials(std::make_shared<duzudevi::GitHubCredentials>());
        duzudevi::GitHubAuth::rememberSignIn(QStringLiteral("gho_screen"), {.id = 9, .login = QStringLiteral("ada"), .name = {}});

        GitHubBrowsingPages pages{.browser = &shared,
                                  .sheet = &signInSheet,
                                  .avatars = &avatars,
                                  .opener = SystemLinkOpener([this](const QUrl& link) { opened.append(link); }),
                                  .cloneRequested = [this](const GitHubRepository& repository) {
                                      cloneAsked.append(repository.fullName);
                                  }};
        sheet = new QDialog(find<SceneWindow>());
        sheet->setWindowModality(Qt::WindowModal);
        stack = new NavigationStack(pages.ownersPage(), sheet);
        auto* layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(stack);
        sheet->resize(520, 640);
        sheet->show();
    }

    void TearDown() override
    {
        ScreenTest::TearDown();
        delete sheet;
        duzudevi::GitHubAuth::signOut();
        duzudevi::GitManager::useGitHubCredentials(previousCredentials);
    }

    std::unique_ptr<testsupport::FakeGitHubServer> server = testsupport::FakeGitHubServer::start();
    // The GitHub client and a configured GitHub sign-in pointed at the fake.
    testsupport::ScopedGitHubSignInServer gitHub{*server};
    SharedGitHubBrowser shared;
    GitHubAvatarLoader avatars;
    WebSignInSheet signInSheet{[](const QUrl&) { return false; }};
    std::shared_ptr<duzudevi::GitHubCredentialsSource> previousCredentials;
    QPointer<QDialog> sheet;
    NavigationStack* stack = nullptr;
    QList<QUrl> opened;
    QStringList cloneAsked;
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
    ASSERT_TRUE(waitUntil([&] {
        const Screenshot shot = Screenshot::of(sheet);
        return Screenshot::isNear(shot.pixel(organization, QPoint(18, 18)), Qt::red);
    }));
    const Screenshot shot = Screenshot::of(sheet);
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
    ASSERT_EQ(list->model()->rowCount(), 1);
    const QRect row = list->list()->visualRect(list->model()->index(0));
    click(list->list()->viewport(), row.center());

    auto* detail = qobject_cast<GitHubRepositoryDetailView*>(stack->topPage());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(stack->title(), "Repository");
    ASSERT_TRUE(waitUntil([&] { return detail->isVisible(); }));
    EXPECT_EQ(detail->nameLabel()->text(), "press");
    click(detail->pageButton());
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://github.com/orchard-co/press"))});
    click(detail->cloneButton());
    EXPECT_EQ(cloneAsked, QStringList{"orchard-co/press"});

    stack->pop();
    stack->pop();
    EXPECT_EQ(stack->topPage(), owners);

    QAbstractButton* signOut = findButton(QStringLiteral("Sign Out"));
    ASSERT_NE(signOut, nullptr) << "the bar offers it again on the owners page";
    click(signOut);
    EXPECT_EQ(app().analytics().events(QStringLiteral("github_signed_out")).size(), 1);
    EXPECT_TRUE(waitUntil([&] { return owners->signInButton()->isVisible(); }));
    EXPECT_TRUE(waitUntil([&] { return findButton(QStringLiteral("Sign Out")) == nullptr; }));
    EXPECT_TRUE(owners->ownerRows().isEmpty());
}

} // namespace vosk::screens
