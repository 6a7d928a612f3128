/*
 * Checks the page that lists the GitHub owners whose repositories the user can reach, from signing
 * in to signing out. One test maps plain states to what the page should show, without widgets. The
 * others drive a real page against a fake server: a sign-in stores a token, the shared browser
 * loads the repositories with it, and the page groups them into owner rows. The fixture's status,
 * page and repository fields decide what the server answers to the next request, so a test sets
 * them before it starts a load.
 */
#include "Screens/Repositories/GitHubOwnersPage.h"

#include "Screens/Repositories/GitHubOwnersPageContent.h"
#include "Screens/Repositories/GitHubSignInThroughBrowser.h"

#include "Core/Repositories/GitHubAvatarLoader.h"
#include "Core/Repositories/GitHubBrowserAPI.h"
#include "Core/Repositories/GitHubRepositoryBrowser.h"
#include "Core/Repositories/GitHubRepositoryJson.h"
#include "Core/Repositories/SharedGitHubBrowser.h"
#include "Screens/Repositories/GitHubOwnerRow.h"

#include "RunTask.h"

#include "Git/GitManagerIdentity.h"
#include "GitHubAuth/GitHubCredentials.h"
#include "Notifications/DuzudEviNotifications.h"
#include "ScopedGitHubAuthConfiguration.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

using repositorytesting::listOf;
using repositorytesting::repositoryJson;
using testsupport::runTask;
using testsupport::waitUntil;
using vosk::GitHubOwnersPage;
using vosk::GitHubOwnersPageContent;
using Rows = GitHubOwnersPageContent::Rows;
using Footer = GitHubOwnersPageContent::Footer;

namespace {

// Joins the three labels of a row into one string, such as "zeta-org|Organization|2", so one
// comparison covers order, kind and count.
QStringList loginsOf(const QList<vosk::GitHubOwnerRow*>& rows)
{
    QStringList logins;
    for (const vosk::GitHubOwnerRow* row : rows)
        logins << row->loginLabel()->text() + u'|' + row->kindLabel()->text() + u'|' + row->countLabel()->text();
    return logins;
}

class GitHubOwnersPageTest : public signintesting::GitHubSignInThroughBrowser {
protected:
    void SetUp() override
    {
        GitHubSignInThroughBrowser::SetUp();
        // The GitHub client reads the token the sign-in stores, as in the app.
        previousCredentials = duzudevi::GitManager::gitHubCredentials();
        // Credentials are shared by the whole process, so the earlier ones are kept and TearDown
        // puts them back.
        duzudevi::GitManager::useGitHubCredentials(std::make_shared<duzudevi::GitHubCredentials>());
        // Made once the test's keychain holds no sign-in: the page reads the account when made.
        shown = std::make_unique<GitHubOwnersPage>(
            &shared, &sheet, &avatars, vosk::SystemLinkOpener([this](const QUrl& link) { openedLinks.append(link); }));
        server->route("GET", QStringLiteral("/user/repos"),
                      [this](const testsupport::HttpRequest& request,
                             std::shared_ptr<testsupport::HttpResponder> responder) { answer(request, responder); });
    }

    void TearDown() override
    {
        // The page goes first, while the browser, the sheet and the credentials it works with are
        // still in place.
        shown.reset();
        duzudevi::GitManager::useGitHubCredentials(previousCredentials);
        GitHubSignInThroughBrowser::TearDown();
    }

    // Answers a repository request from the fields as they are at that moment. A status other than
    // 200 comes before the other settings and carries the same error body whatever its number.
    void answer(const testsupport::HttpRequest& request, const std::shared_ptr<testsupport::HttpResponder>& responder)
    {
        if (status != 200)
            return responder->respondJson(status, R"({"message":"Bad credentials"})");
        if (endlessPages) {
            const int number = request.query.queryItemValue(QStringLiteral("page")).toInt();
            // A first request without a page number reads as 0 and counts as page 1. Page 7 then
            // holds repo-7 and links to page 8, so the list has no last page.
            const int current = number == 0 ? 1 : number;
            const QUrl next = server->url(QStringLiteral("/user/repos?page=") + QString::number(current + 1));
            return responder->respondJson(
                200, listOf({repositoryJson(QStringLiteral("octo-person/repo-") + QString::number(current), current)}),
                testsupport::FakeGitHubServer::nextPageLink(next));
        }
        responder->respondJson(200, listOf(repositories));
    }

    // Signs in and waits for the repositories as well, for tests that need a loaded page. Tests
    // that expect a failure call signIn() themselves, as this helper fails on one.
    void signInOnThePage()
    {
        page().signIn();
        ASSERT_TRUE(waitUntil([this] { return !page().isSigningIn(); }));
        // A failure ends the wait too, so that the next check can report its message instead of a
        // timeout.
        ASSERT_TRUE(waitUntil([this] { return shared.browser()->hasLoaded() || shared.browser()->failure(); }));
        // The message after << is read only when the check fails, and then there is a failure to
        // read it from.
        ASSERT_EQ(shared.browser()->failure(), std::nullopt) << shared.browser()->failure()->message.toStdString();
    }

    std::shared_ptr<duzudevi::GitHubCredentialsSource> previousCredentials;
    int status = 200;
    bool endlessPages = false;
    // Mixed on purpose: zeta-org comes first and twice, and the signed-in account is in the
    // middle, so the rows must be grouped and sorted to come out right.
    std::vector<duzudevi::Json> repositories{
        repositoryJson(QStringLiteral("zeta-org/app"), 1, "Organization"),
        repositoryJson(QStringLiteral("bob/notes"), 2),
        repositoryJson(QStringLiteral("octo-person/site"), 3),
        repositoryJson(QStringLiteral("alpha-org/tools"), 4, "Organization"),
        repositoryJson(QStringLiteral("Amy/dots"), 5),
        repositoryJson(QStringLiteral("zeta-org/api"), 6, "Organization"),
    };
    vosk::SharedGitHubBrowser shared;
    vosk::GitHubAvatarLoader avatars;
    QList<QUrl> openedLinks;
    // A pointer, because the page must be made in SetUp and not together with the fixture.
    std::unique_ptr<GitHubOwnersPage> shown;

    GitHubOwnersPage& page() { return *shown; }
};

} // namespace

TEST(GitHubOwnersPageContentTest, RowsFooterAndSignOutFollowTheState)
{
    using State = GitHubOwnersPageContent::State;
    // An account, but neither a load nor a failure yet, which counts as loading.
    const State signedIn{.hasAccount = true, .isConfigured = true};
    // Fields left out keep their defaults. A refused token brings back the sign-in row and takes
    // away signing out although there is an account, while another failure keeps it. A sign-in
    // error takes the footer from the organization note but leaves the rows alone.
    const struct {
        const char* situation;
        State state;
        Rows rows;
        Footer footer;
        bool signOut;
    } cases[] = {
        {"not configured", {.isConfigured = false}, Rows::notConfigured, Footer::none, false},
        {"no account", {.isConfigured = true}, Rows::signIn, Footer::signInPrompt, false},
        {"refused token",
         {.hasAccount = true, .isConfigured = true, .hasFailure = true, .failureNeedsSignIn = true},
         Rows::signIn,
         Footer::failure,
         false},
        {"loading", signedIn, Rows::loading, Footer::none, true},
        {"failed before a load", {.hasAccount = true, .isConfigured = true, .hasFailure = true}, Rows::failure,
         Footer::none, true},
        {"loaded", {.hasAccount = true, .isConfigured = true, .hasLoaded = true}, Rows::loaded,
         Footer::organizationAccess, true},
        {"sign-in error over everything",
         {.hasAccount = true, .isConfigured = true, .signInErrorMessage = QStringLiteral("No."), .hasLoaded = true},
         Rows::loaded,
         Footer::signInError,
         true},
    };
    for (const auto& entry : cases) {
        const GitHubOwnersPageContent content = GitHubOwnersPageContent::of(entry.state);
        EXPECT_EQ(content.rows, entry.rows) << entry.situation;
        EXPECT_EQ(content.footer, entry.footer) << entry.situation;
        EXPECT_EQ(content.offersSignOut, entry.signOut) << entry.situation;
    }
    // With owners already loaded, a failure goes above them instead of replacing them. Being cut
    // at the page limit is reported even while that failure stands.
    State failedAfterLoad{.hasAccount = true, .isConfigured = true, .hasLoaded = true, .hasFailure = true};
    EXPECT_TRUE(GitHubOwnersPageContent::of(failedAfterLoad).showsFailureAboveOwners);
    failedAfterLoad.isCutAtPageLimit = true;
    EXPECT_TRUE(GitHubOwnersPageContent::of(failedAfterLoad).showsCutSentence);
}

TEST_F(GitHubOwnersPageTest, SigningInOnThePageLoadsTheOwnersAccountFirstThenOrganisationsThenPeople)
{
    EXPECT_TRUE(page().signInButton()->isVisibleTo(&page()));
    EXPECT_EQ(page().footerLabel()->text(), "Sign in to clone your repositories, and your organizations'.");
    EXPECT_EQ(page().signOutButton(), nullptr);

    signInOnThePage();

    // The source names the place the sign-in began; the reauthentication card reports a different
    // one.
    EXPECT_EQ(onlyEvent(QStringLiteral("github_sign_in_started")).value("source"), "github_repos");
    ASSERT_TRUE(page().account());
    EXPECT_EQ(page().account()->login, "octo-person");
    EXPECT_EQ(loginsOf(page().ownerRows()),
              (QStringList{"octo-person|Your account|1", "alpha-org|Organization|1", "zeta-org|Organization|2",
                           "Amy|Shared with you|1", "bob|Shared with you|1"}));
    EXPECT_FALSE(page().signInButton()->isVisibleTo(&page()));
    ASSERT_NE(page().signOutButton(), nullptr);
    EXPECT_FALSE(page().cutLabel()->isVisibleTo(&page()));
    EXPECT_TRUE(page().footerLabel()->text().startsWith("Missing an organization?"));

    QSignalSpy chosen(&page(), &GitHubOwnersPage::ownerChosen);
    // Row 2 is zeta-org, after the user's own account and alpha-org.
    page().ownerRows()[2]->click();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].toString(), "zeta-org");
}

TEST_F(GitHubOwnersPageTest, SigningOutForgetsTheAccountReportsItAndEmptiesTheSharedBrowser)
{
    signInOnThePage();
    ASSERT_FALSE(page().ownerRows().isEmpty());
    // Becomes null when the browser is deleted, so the test can see the old one go without keeping
    // it alive.
    const QPointer<vosk::GitHubRepositoryBrowser> loaded(shared.browser());

    ASSERT_NE(page().signOutButton(), nullptr);
    page().signOutButton()->click();

    EXPECT_FALSE(page().account());
    EXPECT_FALSE(duzudevi::GitHubAuth::account());
    // Compares the whole map, so an additional property in the event would fail here.
    EXPECT_EQ(onlyEvent(QStringLiteral("github_signed_out")), (QVariantMap{{"source", "github_repos"}}));
    EXPECT_NE(shared.browser(), loaded.data());
    EXPECT_TRUE(shared.browser()->repositories().empty());
    EXPECT_FALSE(shared.browser()->hasLoaded());
    EXPECT_TRUE(page().ownerRows().isEmpty());
    EXPECT_TRUE(page().signInButton()->isVisibleTo(&page()));
    EXPECT_EQ(page().signOutButton(), nullptr);
    // The deletion may come after the click has returned, so the test lets events run until it has
    // happened.
    EXPECT_TRUE(waitUntil([&] { return loaded.isNull(); })) << "the old browser goes";
}

TEST_F(GitHubOwnersPageTest, ARefusedTokenAsksForSignInWithGitHubsSentenceAndNoSignOut)
{
    signInOnThePage();
    // The sign-in and the first load have succeeded; the refusal comes with the refresh, as when a
    // token stops working later.
    status = 401;
    runTask(shared.browser()->refresh());

    ASSERT_TRUE(shared.browser()->failure());
    EXPECT_TRUE(page().account()) << "the stored account stays";
    EXPECT_TRUE(page().signInButton()->isVisibleTo(&page()));
    EXPECT_EQ(page().footerLabel()->text(), shared.browser()->failure()->message);
    EXPECT_EQ(page().signOutButton(), nullptr);
}

TEST_F(GitHubOwnersPageTest, AListCutAtThePageLimitSaysSoAndAWholeListDoesNot)
{
    endlessPages = true;
    signInOnThePage();

    // Each fake page holds one repository, so 100 of them mean that loading stopped after 100
    // pages although the last one still linked to another.
    EXPECT_EQ(shared.browser()->repositories().size(), 100u);
    EXPECT_TRUE(page().cutLabel()->isVisibleTo(&page()));
    // The sentence says 10,000 although 100 were loaded, so its number does not come from the
    // length of the list.
    EXPECT_EQ(page().cutLabel()->text(), "Showing the first 10,000 repositories.");

    endlessPages = false;
    runTask(shared.browser()->refresh());
    EXPECT_FALSE(page().cutLabel()->isVisibleTo(&page()));
}

TEST_F(GitHubOwnersPageTest, ABuildWithoutGitHubSignInSaysSoAndOffersNothing)
{
    // Must be in place before the page is made and must outlive it, hence the order of these two.
    // The fixture's own page was made with sign-in configured and is of no use here.
    testsupport::ScopedGitHubAuthConfiguration unconfigured{duzudevi::GitHubAuthConfiguration{}};
    GitHubOwnersPage unconfiguredPage(&shared, &sheet, &avatars);

    EXPECT_TRUE(unconfiguredPage.notConfiguredLabel()->isVisibleTo(&unconfiguredPage));
    EXPECT_FALSE(unconfiguredPage.signInButton()->isVisibleTo(&unconfiguredPage));
    EXPECT_FALSE(unconfiguredPage.footerLabel()->isVisibleTo(&unconfiguredPage));
    EXPECT_EQ(unconfiguredPage.signOutButton(), nullptr);
}

TEST_F(GitHubOwnersPageTest, AFailedSignInShowsItsSentenceInRedUntilTheNextAttempt)
{
    onThePage = signintesting::OnThePage::deny;
    page().signIn();
    ASSERT_TRUE(waitUntil([this] { return !page().isSigningIn(); }));

    ASSERT_TRUE(page().signInErrorMessage());
    EXPECT_EQ(page().footerLabel()->text(), *page().signInErrorMessage());
    EXPECT_FALSE(page().account());
    // A denied sign-in yields no token, so no repositories are requested.
    EXPECT_TRUE(server->requests("GET", QStringLiteral("/user/repos")).isEmpty());

    onThePage = signintesting::OnThePage::allow;
    signInOnThePage();
    // The earlier error must be gone after a sign-in that succeeds, or it would keep the footer.
    EXPECT_FALSE(page().signInErrorMessage());
    EXPECT_FALSE(page().ownerRows().isEmpty());
}

TEST_F(GitHubOwnersPageTest, AFailedLoadOffersTryAgainAndTheLoadedPageLinksToGitHubsAccessPage)
{
    status = 500;
    // Called directly because signInOnThePage() would fail on the error this test wants.
    page().signIn();
    ASSERT_TRUE(waitUntil([this] { return shared.browser()->failure().has_value(); }));

    EXPECT_TRUE(page().failureLabel()->isVisibleTo(&page()));
    EXPECT_EQ(page().failureLabel()->text(), shared.browser()->failure()->message);
    EXPECT_TRUE(page().tryAgainButton()->isEnabled());
    EXPECT_FALSE(page().footerLabel()->isVisibleTo(&page()));
    EXPECT_NE(page().signOutButton(), nullptr) << "a failure that is no refused sign-in keeps the account";

    // The server must recover before the click, since the new load reads this status.
    status = 200;
    page().tryAgainButton()->click();
    ASSERT_TRUE(waitUntil([this] { return !page().ownerRows().isEmpty(); }));
    EXPECT_FALSE(page().failureLabel()->isVisibleTo(&page()));
    ASSERT_TRUE(page().requestAccessButton()->isVisibleTo(&page()));
    page().requestAccessButton()->click();
    ASSERT_TRUE(vosk::GitHubAPI::revokeAccessURL());
    // The page's opener appends to this list, so it holds exactly the one link from the click.
    EXPECT_EQ(openedLinks, QList<QUrl>{*vosk::GitHubAPI::revokeAccessURL()});
}

TEST_F(GitHubOwnersPageTest, ASignInFromElsewhereShowsTheLoadingRowButStartsNoLoad)
{
    // Stores the account without going through the page, which was made before there was one. The
    // signal sent next is what tells the page to read it again.
    duzudevi::GitHubAuth::rememberSignIn(QStringLiteral("gho_elsewhere"),
                                         {.id = 3, .login = QStringLiteral("octo-person"), .name = {}});
    emit duzudevi::DuzudEviNotifications::shared().gitHubAuthDidChange();

    // The page updates while the signal is sent, so there is nothing to wait for.
    ASSERT_TRUE(page().account());
    EXPECT_TRUE(page().loadingRow()->isVisibleTo(&page()));
    EXPECT_FALSE(page().loadedCountLabel()->isVisibleTo(&page())) << "no count before a repository arrives";
    EXPECT_FALSE(page().signInButton()->isVisibleTo(&page()));
    EXPECT_TRUE(server->requests("GET", QStringLiteral("/user/repos")).isEmpty());
}
