/*
 * Drives the repository listing and the owner listing of VidivToolManager against a fake GitHub
 * server and compares their answers as text. A test scripts the routes it needs, runs the tool's
 * task to its end, then checks the answer and the requests the server recorded. The server keeps
 * that record across calls, so the paging test clears it before it counts pages again. Failures
 * are told apart by kind: a refusal of the arguments, or an API error that carries a status.
 */
#include "GitHubRepoToolTesting.h"

#include "Json/JsonText.h"
#include "ToolEngine/VidivToolManager.h"

using duzudevi::Json;
using duzudevi::VidivToolManager;
using gittesting::qs;
using githubrepotesting::GitHubRepoToolTest;
using testsupport::FakeGitHubServer;
using testsupport::HttpResponder;
using testsupport::runTask;

namespace githubrepositorylisting {

// Stops just before the address, because the link that follows depends on the sign-in: with a
// client ID it is that app's own connection page, without one the general applications page. The
// tests append the link and its closing full stop.
const QString organizationNote =
    qs("An organization that restricts third-party apps and has not approved Tarnwick, or that requires SAML single "
       "sign-on Tarnwick is not authorized for, leaves its private repositories out of this list without saying so. "
       "If a repository the user expects is missing, that is the likely reason: an owner of the organization "
       "approves Tarnwick once, and the user can request that at ");

// Public unless extra says otherwise. A key in extra replaces the default value whole, so a test
// can pass a null visibility to take the default one away.
Json repository(const std::string& owner, const std::string& name, const Json& extra = Json::object())
{
    Json made{{"full_name", owner + "/" + name}, {"owner", {{"login", owner}}}, {"visibility", "public"}};
    made.update(extra);
    return made;
}

// A page of repositories "org/r<first>" ... each with the given description.
Json page(int first, int count, const std::string& description)
{
    // Starting from an explicit array keeps a count of 0 an empty list instead of null. As an
    // example, first 95 and count 5 give r95 to r99.
    Json repositories = Json::array();
    for (int index = first; index < first + count; ++index)
        repositories.push_back(repository("org", "r" + std::to_string(index), {{"description", description}}));
    return repositories;
}

// Appends the elements of second one by one, where push_back would nest the whole array as a
// single element. Both must be arrays; first is taken by value, so the caller's list stays as it
// was.
Json joined(Json first, const Json& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Answers "/user/repos" with one prepared page per page number; every page
// but the last names a next page.
void servePages(FakeGitHubServer& server, std::vector<Json> pages)
{
    // The page in this link is a word, not a number: toULong would read it as 0, and pages.at(0 -
    // 1) would throw. The listing therefore has to count pages itself and take the link only as a
    // sign that more exist.
    const QUrl next = server.url(qs("/user/repos?page=next"));
    // The handler holds its own copies of pages and next, since it runs after this function has
    // returned.
    server.route("GET", qs("/user/repos"),
                 [pages, next](const testsupport::HttpRequest& request, std::shared_ptr<HttpResponder> responder) {
                     const size_t number = request.query.queryItemValue(qs("page")).toULong();
                     // Page numbers start at 1. With three pages, 1 and 2 carry the link and 3
                     // carries no headers; asking for a fourth would throw in at().
                     const HttpResponder::Headers link =
                         number < pages.size() ? FakeGitHubServer::nextPageLink(next) : HttpResponder::Headers();
                     responder->respondJson(200, duzudevi::JsonText::compact(pages.at(number - 1)), link);
                 });
}

// Empty parts are kept, so an index counts lines just as the answer lays them out, and a closing
// newline would add one empty entry.
QStringList lines(const QString& text)
{
    return text.split(u'\n');
}

} // namespace githubrepositorylisting

using namespace githubrepositorylisting;

class GitHubRepositoryListing : public GitHubRepoToolTest {
protected:
    QString list(const Json& arguments = Json::object())
    {
        return runTask(VidivToolManager::listGitHubRepositories(arguments));
    }

    // Keeps the order in which the pages were asked for, so a test sees both how far the listing
    // read and where it stopped.
    QStringList requestedPages() const
    {
        QStringList pages;
        for (const testsupport::HttpRequest& request : server->requests("GET", qs("/user/repos")))
            pages << request.query.queryItemValue(qs("page"));
        return pages;
    }
};

TEST_F(GitHubRepositoryListing, AnAccountWithoutRepositoriesIsToldSoWithTheApprovalNote)
{
    // With a client ID set, the note links to the page of this one app instead of the general
    // list.
    signIn->setClientID(qs("Iv1.abc"));
    server->json("GET", qs("/user/repos"), "[]");

    EXPECT_EQ(list(), qs("No repositories @octo can reach.\n") + organizationNote
                          + qs("https://github.com/settings/connections/applications/Iv1.abc."));
    const auto requests = server->requests("GET", qs("/user/repos"));
    ASSERT_EQ(requests.size(), 1);
    const QUrlQuery& query = requests[0].query;
    // Decoded fully so that the comparison holds whether the commas arrive plain or
    // percent-encoded.
    EXPECT_EQ(query.queryItemValue(qs("affiliation"), QUrl::FullyDecoded), qs("owner,collaborator,organization_member"));
    EXPECT_EQ(query.queryItemValue(qs("sort")), qs("pushed"));
    EXPECT_EQ(query.queryItemValue(qs("per_page")), qs("100"));
    EXPECT_EQ(query.queryItemValue(qs("page")), qs("1"));
    // No visibility was passed, so none may be sent. The count of 4 below also rules out any
    // parameter not checked here.
    EXPECT_FALSE(query.hasQueryItem(qs("visibility")));
    EXPECT_EQ(query.queryItems().size(), 4);
}

TEST_F(GitHubRepositoryListing, OwnerVisibilityAndQueryNarrowTheListAndNameItsHeader)
{
    Json repositories = Json::array();
    // The only entry that survives the filters. Its visibility is null, so "private" has to come
    // from the private flag, and the query finds "ml" in the topic "ml-tools" alone. The number
    // among the topics must be passed over without failing the call.
    repositories.push_back(repository("acme", "vision",
                                      {{"visibility", nullptr},
                                       {"private", true},
                                       {"permissions", {{"admin", false}, {"push", false}, {"pull", true}}},
                                       {"fork", true},
                                       {"archived", true},
                                       {"is_template", true},
                                       {"language", "Python"},
                                       {"default_branch", "main"},
                                       {"pushed_at", "2024-05-01T12:34:56Z"},
                                       {"description", "  Models for things\n"},
                                       {"topics", {"ml-tools", 7}}}));
    // Right owner, but "ml" appears nowhere in it, so the query drops it. The next one matches the
    // query and is dropped for its owner.
    repositories.push_back(repository("acme", "web", {{"description", "A website"}}));
    repositories.push_back(repository("other", "ml", {{"description", "ML elsewhere"}}));
    server->json("GET", qs("/user/repos"), duzudevi::JsonText::compact(repositories));

    // The owner loses its spaces and one @ but keeps its capital in the header; the visibility is
    // lowered before it is sent. Both the owner and the query are compared without regard to case.
    const QString answer = list({{"owner", " @Acme "}, {"visibility", "Private"}, {"query", "ML"}});

    // One match gives the singular "repository". Pull as the only granted permission reads as
    // "read", the push time is shortened to minutes, and the description is trimmed and indented
    // on its own line.
    EXPECT_EQ(answer, qs("1 private repository @octo can reach under Acme matching \"ML\", most recently pushed first:\n"
                         "acme/vision: private, read, fork, archived, template, Python, default main, pushed 2024-05-01 "
                         "12:34\n"
                         "  Models for things\n")
                          + organizationNote + qs("https://github.com/settings/applications."));
    // Owner and query are applied to the answer rather than asked of GitHub: the server returned
    // all three repositories, and only the visibility is checked as part of the request.
    ASSERT_EQ(server->requests().size(), 1);
    EXPECT_EQ(server->requests()[0].query.queryItemValue(qs("visibility")), qs("private"));
}

TEST_F(GitHubRepositoryListing, EachRepositoryShowsItsTagsAndDescription)
{
    // Nothing known about a repository still gives a line: a question mark for the name, and
    // public when neither visibility nor the private flag is there.
    EXPECT_EQ(VidivToolManager::repositoryLines(Json::object()), QStringList{qs("?: public")});
    // Values of the wrong type or without content leave no tag: "yes" is not the boolean true, so
    // maintain wins over admin, the numeric branch and the empty push time vanish, and a blank
    // description adds no second line.
    EXPECT_EQ(VidivToolManager::repositoryLines(repository(
                  "o", "a", {{"visibility", "internal"}, {"permissions", {{"maintain", true}, {"admin", "yes"}}},
                             {"description", " \n "}, {"pushed_at", ""}, {"default_branch", 3}})),
              QStringList{qs("o/a: internal, maintain")});
    // The strongest permission is named, so push hides pull. A push time too short to hold minutes
    // is shown as far as it goes.
    EXPECT_EQ(VidivToolManager::repositoryLines(
                  repository("o", "b", {{"permissions", {{"push", true}, {"pull", true}}}, {"pushed_at", "2024-05"}})),
              QStringList{qs("o/b: public, write, pushed 2024-05")});
}

TEST_F(GitHubRepositoryListing, PagesAreReadUntilAHundredMatchOrTheTenthPage)
{
    // 95 matches on the first page, 35 more on the second: the third is never read.
    servePages(*server, {joined(page(0, 95, "match"), page(95, 5, "no")), page(100, 35, "match"), page(200, 1, "match")});
    const QStringList stopped = lines(list({{"query", "match"}}));
    EXPECT_EQ(requestedPages(), (QStringList{qs("1"), qs("2")}));
    // One header, two lines for each of the 100 repositories shown, then the line about more and
    // the organization note: 203 lines. The 130 matches found are cut to 100.
    ASSERT_EQ(stopped.size(), 1 + 200 + 2);
    EXPECT_EQ(stopped.first(), qs("100 repositories @octo can reach matching \"match\", most recently pushed first:"));
    // Repository k, counted from 0, has its name at index 1 + 2k, so the hundredth is at 199.
    // After the 95 matches r0 to r94 come r100 to r104, because r95 to r99 do not match.
    EXPECT_EQ(stopped[199], qs("org/r104: public"));
    EXPECT_EQ(stopped[201], qs("There are more beyond these 100. Narrow the list with owner, visibility or query."));

    // Ten full pages with 37 matches and a next page still named.
    server->clearRequests();
    // Eleven pages are prepared so that the tenth still names a next one (10 < 11). Without that
    // the listing would end because the pages ran out, not at its limit.
    std::vector<Json> tenPages;
    for (int number = 0; number < 11; ++number)
        tenPages.push_back(page(number * 100, 100, "no"));
    // 37 and 63 keep the third page at 100 entries, so ten pages make up the 1000 repositories
    // named in the closing line.
    tenPages[2] = joined(page(200, 37, "match"), page(237, 63, "no"));
    servePages(*server, tenPages);
    // Matching ignores case, while the header quotes the query as it was typed.
    const QStringList limited = lines(list({{"query", "MATCH"}}));
    EXPECT_EQ(requestedPages().size(), 10);
    EXPECT_EQ(requestedPages().last(), qs("10"));
    EXPECT_EQ(limited.first(), qs("37 repositories @octo can reach matching \"MATCH\", most recently pushed first:"));
    // The organization note is the last line, so the remark about the search limit is the one
    // before it.
    EXPECT_EQ(limited[limited.size() - 2], qs("Only the 1000 most recently pushed repositories @octo can reach were "
                                              "searched; older ones may match too."));

    // Exactly 100 matches and no further page: nothing said about more.
    server->clearRequests();
    servePages(*server, {page(0, 100, "match")});
    const QStringList exact = lines(list());
    // 202 lines leave no room for a remark about more: reaching 100 is not enough for it when no
    // match is left over and no page follows.
    EXPECT_EQ(exact.size(), 1 + 200 + 1);
    EXPECT_TRUE(exact.last().startsWith(organizationNote));
}

TEST_F(GitHubRepositoryListing, AFailedPageEndsTheListWithItsError)
{
    // Page 1 succeeds and names a second page, which fails. The repository already read must not
    // come back as a shortened list that looks complete; the whole call fails with the 502.
    server->route("GET", qs("/user/repos"), [this](const testsupport::HttpRequest& request, std::shared_ptr<HttpResponder> responder) {
        if (request.query.queryItemValue(qs("page")) == u"1")
            responder->respondJson(200, duzudevi::JsonText::compact(page(0, 1, "x")),
                                   FakeGitHubServer::nextPageLink(server->url(qs("/user/repos?page=2"))));
        else
            responder->respondJson(502, R"({"message":"Server Error"})");
    });
    const auto failure = apiFailure(VidivToolManager::listGitHubRepositories(Json::object()));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->status(), 502);
    // The error names what was being asked for, so the reader knows which request GitHub turned
    // down.
    EXPECT_TRUE(failure->description().contains(qs("the repositories @octo can reach")));
}

TEST_F(GitHubRepositoryListing, BadArgumentsAndASignedOutAppAreRefusedBeforeAnyRequest)
{
    const QString ownerRefusal = qs("owner must be a GitHub account or organization name, such as octo.");
    // One @ is taken off, which leaves "@acme", and that is no valid name.
    EXPECT_EQ(toolRefusal(VidivToolManager::listGitHubRepositories({{"owner", "@@acme"}})), ownerRefusal);
    EXPECT_EQ(toolRefusal(VidivToolManager::listGitHubRepositories({{"owner", "acme corp"}})), ownerRefusal);
    // "internal" is a visibility a repository can show in the list, yet it cannot be used to
    // filter it.
    EXPECT_EQ(toolRefusal(VidivToolManager::listGitHubRepositories({{"visibility", "internal"}})),
              qs("visibility for list must be private or public; leave it out for both."));
    // Taking away the account name alone is enough to count as signed out.
    signIn->setAccountLogin(std::nullopt);
    const auto signedOut = apiFailure(VidivToolManager::listGitHubRepositories(Json::object()));
    ASSERT_TRUE(signedOut);
    EXPECT_TRUE(signedOut->isSignedOut());
    // Covers the four calls above, since the record was not cleared between them.
    EXPECT_TRUE(server->requests().isEmpty());
}

class GitHubOwnersListing : public GitHubRepoToolTest {
protected:
    // Puts the status last because most answers here are 200. A later call takes the place of the
    // earlier answer for the same path, which lets one test go through several replies.
    void answerMemberships(const QByteArray& body, const HttpResponder::Headers& headers, int status = 200)
    {
        server->json("GET", qs("/user/memberships/orgs"), body, status, headers);
    }
};

TEST_F(GitHubOwnersListing, TheAccountAndItsOrganizationsWithItsRoleInEach)
{
    // The link announces further organizations. The tool mentions them in its last line but does
    // not fetch them, as the single request below shows.
    HttpResponder::Headers headers = FakeGitHubServer::nextPageLink(server->url(qs("/user/memberships/orgs?page=2")));
    headers.append(std::pair<QByteArray, QByteArray>("X-OAuth-Scopes", "repo, read:org"));
    // Of the four, only the owner and the member are listed: a billing manager and an entry
    // without a role are left out.
    answerMemberships(R"([{"organization":{"login":"acme"},"role":"admin"},
                          {"organization":{"login":"beta"},"role":"member"},
                          {"organization":{"login":"gamma"},"role":"billing_manager"},
                          {"organization":{"login":"delta"}}])",
                      headers);

    EXPECT_EQ(runTask(VidivToolManager::listGitHubOwners()),
              qs("Signed in to GitHub as @octo. A new repository can go under:\n"
                 "  octo (the user's own account)\n"
                 "  acme (organization; @octo is an owner)\n"
                 "  beta (organization; @octo is a member, so it depends on whether beta lets members create "
                 "repositories)\n"
                 "  ... and more organizations than are listed here; one the user names can be passed as owner."));
    const auto requests = server->requests("GET", qs("/user/memberships/orgs"));
    ASSERT_EQ(requests.size(), 1);
    // Compares the raw target, so the parameters, their values and their order are all fixed. Only
    // active memberships are asked for.
    EXPECT_EQ(requests[0].target, "/user/memberships/orgs?per_page=100&state=active");
}

// An empty list is ambiguous, and the granted scopes settle it: with an organization scope there
// are no organizations, without one they may just be hidden.
TEST_F(GitHubOwnersListing, WithoutOrganizationsTheScopesSayWhy)
{
    const QString opening = qs("Signed in to GitHub as @octo. A new repository can go under:\n"
                               "  octo (the user's own account)\n");
    // write:org counts as permission to read memberships too.
    answerMemberships("[]", {{"X-OAuth-Scopes", "repo, write:org"}});
    EXPECT_EQ(runTask(VidivToolManager::listGitHubOwners()),
              opening + qs("@octo belongs to no organizations, so a new repository goes under octo."));
    // A body that is not a list is taken as no organizations, and a missing scopes header is not
    // taken as a missing permission.
    answerMemberships("{}", {});
    EXPECT_EQ(runTask(VidivToolManager::listGitHubOwners()),
              opening + qs("@octo belongs to no organizations, so a new repository goes under octo."));
    // Here the header is present and holds no organization scope, so the empty list cannot be
    // relied on.
    answerMemberships("[]", {{"X-OAuth-Scopes", "repo, workflow"}});
    EXPECT_EQ(runTask(VidivToolManager::listGitHubOwners()),
              opening + qs("The app's GitHub sign-in was made before Tarnwick asked to read organization memberships, "
                           "so organizations may be missing here. Signing out of GitHub and in again in the app's "
                           "settings fixes it."));
}

TEST_F(GitHubOwnersListing, ARefusalForWantOfTheOrganizationScopeIsExplainedOthersPassThrough)
{
    // Three things come together here: status 403, scopes without an organization scope, and a
    // message about access. The cases below each lack at least one of them.
    answerMemberships(R"({"message":"Resource not accessible by integration"})", {{"X-OAuth-Scopes", "repo"}}, 403);
    EXPECT_EQ(toolRefusal(VidivToolManager::listGitHubOwners()),
              qs("The app's GitHub sign-in cannot read which organizations @octo belongs to: it was made before "
                 "Tarnwick asked for that permission. Tell the user that signing out of GitHub and in again in the "
                 "app's settings fixes it. Until then a repository can still be created under @octo's own account, "
                 "or under an organization the user names as owner."));

    struct PassingCase {
        int status;
        QByteArray body;
        QByteArray scopes;
    };
    // The first case has the same status and scope as the explained refusal and differs only in
    // its message, so a rate limit must not be answered with advice to sign in again.
    for (const PassingCase& passing : {PassingCase{403, R"({"message":"API rate limit exceeded"})", "repo"},
                                       PassingCase{404, R"({"message":"Not Found"})", "repo, read:org"},
                                       PassingCase{500, R"({"message":"Oops"})", "repo"}}) {
        answerMemberships(passing.body, {{"X-OAuth-Scopes", passing.scopes}}, passing.status);
        const auto failure = apiFailure(VidivToolManager::listGitHubOwners());
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->status(), passing.status);
    }
}
