/*
 * Checks the sentences that GitHubAPIError produces for HTTP answers and transport failures,
 * comparing nearly all of them word for word. No server is involved: gitHubAnswer builds a
 * response by hand, describe passes it through fromResponse, and transport passes an exception
 * through fromTransport. The wording also depends on the fake sign-in held by the fixture, because
 * the account login and client ID appear in some sentences. A test that sets either one therefore
 * changes what its later lines expect, so the order of lines inside a test matters.
 */
#include "FakeGitHubSignIn.h"

#include "Foundation/CancellationToken.h"
#include "Foundation/HttpError.h"
#include "GitHub/GitHubAPI.h"
#include "GitHub/GitHubAPIConfiguration.h"
#include "GitHub/GitHubAPIError.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace duzudevi;

namespace {

// The phrase for the thing being worked on, passed in by the caller and placed into sentences
// unchanged. Where a sentence starts with it, as for status 410, it keeps its lower-case first
// letter.
const QString what = QStringLiteral("pull request #3 in octo/repo");

HttpResponse gitHubAnswer(int status, const QByteArray& body, const HttpHeaders& headers = {})
{
    HttpResponse response;
    response.status = status;
    response.body = body;
    response.headers = headers;
    return response;
}

// The organization is a separate argument because it comes from the caller and not from the
// response. Here only the single sign-on and app-restriction cases pass one.
QString describe(int status, const QByteArray& body, const HttpHeaders& headers = {},
                 const std::optional<QString>& organization = std::nullopt)
{
    return GitHubAPIError::fromResponse(gitHubAnswer(status, body, headers), what, organization).description();
}

QString transport(const std::exception& failure)
{
    return GitHubAPIError::fromTransport(failure, what).description();
}

class GitHubAPIErrors : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so each test begins with its own
    // ScopedGitHubSignIn.
    testsupport::ScopedGitHubSignIn signIn;
};

} // namespace

TEST_F(GitHubAPIErrors, GitHubsWordsJoinMessageAndErrorEntriesAndAreQuoted)
{
    // The four accepted pieces are joined with "; " in their original order. An entry with
    // resource, field and code becomes those three words, an entry with a message gives that
    // message, and a plain string is used as it is. The object holding only "other" and the number
    // 7 add nothing, not even an empty piece.
    const GitHubAPIError error = GitHubAPIError::fromResponse(
        gitHubAnswer(422, R"({"message":"Validation Failed","errors":[{"resource":"PullRequest","field":"head","code":"invalid"},
                      {"message":"No commits between main and main"},"plain text",{"other":1},7]})"),
        what, std::nullopt);
    EXPECT_EQ(error.status(), 422);
    EXPECT_EQ(error.githubMessage(),
              "Validation Failed; PullRequest head invalid; No commits between main and main; plain text");
    EXPECT_EQ(error.description(), "GitHub could not accept this for pull request #3 in octo/repo. GitHub said: "
                                   "\"Validation Failed; PullRequest head invalid; No commits between main and main; "
                                   "plain text\".");
    EXPECT_FALSE(error.isSignedOut());
    EXPECT_EQ(error.grantedScopes(), std::nullopt);

    // A body that is not JSON gives an empty message. The description then stops after the status
    // sentence, so the HTML never reaches the reader.
    const GitHubAPIError notJson = GitHubAPIError::fromResponse(gitHubAnswer(409, "<html>oops</html>"), what, std::nullopt);
    EXPECT_EQ(notJson.githubMessage(), "");
    EXPECT_EQ(notJson.description(), "GitHub reported a conflict for pull request #3 in octo/repo.");
}

TEST_F(GitHubAPIErrors, EachStatusHasItsSentence)
{
    const QByteArray gone = R"({"message":"Gone"})";
    // The 401 sentence leaves out GitHub's own words: "Bad credentials" is in the body but not in
    // the result.
    EXPECT_EQ(describe(401, R"({"message":"Bad credentials"})"),
              "GitHub rejected Tarnwick's sign-in (HTTP 401): the token has expired or was revoked. Tell the user to "
              "sign out of GitHub and sign in again in the app's settings; do not ask them for a token.");
    // This has to run before the login is set below, because it expects the general words "the
    // signed-in account". The empty object also shows that no quote is added when there is no
    // message.
    EXPECT_EQ(describe(404, "{}"), "GitHub could not find pull request #3 in octo/repo. Either it does not exist, or "
                                   "the signed-in account cannot see it: a private repository needs the account to "
                                   "have access, and an organization may need to approve Tarnwick first.");
    // From here on the 404 sentence names the account as @ada.
    signIn->setAccountLogin(QStringLiteral("ada"));
    EXPECT_EQ(describe(404, R"({"message":"Not Found"})"),
              "GitHub could not find pull request #3 in octo/repo. Either it does not exist, or @ada cannot see it: "
              "a private repository needs the account to have access, and an organization may need to approve "
              "Tarnwick first. GitHub said: \"Not Found\".");
    EXPECT_EQ(describe(405, gone), "GitHub does not allow this on pull request #3 in octo/repo. GitHub said: \"Gone\".");
    EXPECT_EQ(describe(410, gone), "pull request #3 in octo/repo is no longer available on GitHub. GitHub said: \"Gone\".");
    // Server errors also drop GitHub's message, so "Gone" is not expected here. The status page
    // address is read from the configuration, which keeps the expectation in step when that
    // setting changes.
    EXPECT_EQ(describe(503, gone), "GitHub had a server problem (HTTP 503) with pull request #3 in octo/repo. This is on "
                                   "GitHub's side: try again in a minute, and if it keeps failing, tell the user (" +
                                       GitHubAPI::configuration().statusPageAddress + ").");
    // A status without wording of its own falls back to a general sentence that gives the number.
    EXPECT_EQ(describe(418, gone), "GitHub answered HTTP 418 for pull request #3 in octo/repo. GitHub said: \"Gone\".");
}

TEST_F(GitHubAPIErrors, ForbiddenAnswersFollowTheFirstMatchingRule)
{
    signIn->setAccountLogin(QStringLiteral("ada"));
    // This answer carries three signs at once: zero remaining calls, a single sign-on header and
    // the word "archived". Only the rate limit sentence is expected, so that check has to come
    // before the other two. There is no reset header, hence "within the hour".
    const QString rateLimit = describe(403, R"({"message":"archived"})",
                                       {{"X-RateLimit-Remaining", "0"}, {"x-github-sso", "required; url=https://x"}});
    EXPECT_EQ(rateLimit, "GitHub's API limit for @ada is used up for now; it resets within the hour. Tell the user, and "
                         "do not call the GitHub tools again until then.");
    // The wait is taken from Retry-After, here 30 seconds.
    EXPECT_EQ(describe(429, "{}", {{"Retry-After", "30"}}),
              "GitHub asked Tarnwick to slow down (secondary rate limit). Wait at least 30 seconds before calling "
              "GitHub again, and do not retry in a loop.");
    // Without Retry-After the limit is recognised by the message text, whatever its letter case,
    // and the wait falls back to 60 seconds.
    EXPECT_EQ(describe(403, R"({"message":"You have exceeded a Secondary Rate Limit."})"),
              "GitHub asked Tarnwick to slow down (secondary rate limit). Wait at least 60 seconds before calling "
              "GitHub again, and do not retry in a loop.");
    // The address is what follows "url=", with the spaces around it trimmed. The second "=" inside
    // its query has to survive, so the value cannot simply be cut at each equals sign.
    EXPECT_EQ(describe(403, "{}", {{"X-GitHub-SSO", "required; url= https://github.com/orgs/acme/sso?x=1 "}},
                       QStringLiteral("acme")),
              "The acme organization requires SAML single sign-on, and Tarnwick's access has not been authorized for "
              "it. The user needs to authorize it at https://github.com/orgs/acme/sso?x=1, then try again.");
    // The header is present but holds no address, so the sentence describes the way through the
    // settings instead.
    EXPECT_EQ(describe(403, "{}", {{"X-GitHub-SSO", "partial-results"}}, QStringLiteral("acme")),
              "The acme organization requires SAML single sign-on, and Tarnwick's access has not been "
              "authorized for it. The user needs to authorize it on GitHub (Settings, Applications, Authorized OAuth "
              "Apps, Tarnwick), then try again.");
    // The client ID has to be set before the next check, which expects it at the end of the
    // address in the sentence.
    signIn->setClientID(QStringLiteral("Iv1.abc"));
    EXPECT_EQ(describe(403, R"({"message":"Although you appear to have the correct authorization credentials, the `acme` organization has enabled OAuth App access restrictions"})",
                       {}, QStringLiteral("acme")),
              "The acme organization restricts third-party OAuth apps and has not approved Tarnwick, so its "
              "repositories cannot be reached. An owner of acme has to approve Tarnwick once (organization Settings, "
              "Third-party access, OAuth app policy); the user can request that at "
              "https://github.com/settings/connections/applications/Iv1.abc. Tell the user; retrying will not help "
              "until then.");
    // The remaining refusals are told apart by the message text alone, as they carry no headers.
    // The last one matches no rule and gets the general 403 sentence.
    EXPECT_EQ(describe(403, R"({"message":"Repository was archived so is read-only."})"),
              "pull request #3 in octo/repo is in an archived repository, which is read-only on GitHub. GitHub said: "
              "\"Repository was archived so is read-only.\".");
    EXPECT_EQ(describe(403, R"({"message":"Resource not accessible by integration"})"),
              "@ada does not have permission for this on pull request #3 in octo/repo. GitHub said: \"Resource not "
              "accessible by integration\". Only someone who manages the repository can grant it; tell the user.");
    EXPECT_EQ(describe(403, R"({"message":"Nope"})"),
              "GitHub refused this for pull request #3 in octo/repo (HTTP 403). GitHub said: \"Nope\".");
}

TEST_F(GitHubAPIErrors, TheRateLimitSentenceNamesTheResetTime)
{
    // The present time is passed to rateLimitReset, so the minute counts below do not depend on
    // how fast the test runs.
    const QDateTime now = QDateTime::currentDateTime();
    // 90 seconds is 1.5 minutes and is reported as 2.
    const QDateTime soon = now.addSecs(90);
    EXPECT_EQ(GitHubAPI::rateLimitReset(soon, now),
              " until " + soon.toString(QStringLiteral("HH:mm")) + " (about 2 minutes from now)");
    EXPECT_EQ(GitHubAPI::rateLimitReset(now.addSecs(30), now),
              " until " + now.addSecs(30).toString(QStringLiteral("HH:mm")) + " (about 1 minute from now)");
    // A reset time five minutes in the past still reads "about 1 minute", never zero or a negative
    // count, while the clock time shown stays the past one.
    EXPECT_EQ(GitHubAPI::rateLimitReset(now.addSecs(-300), now),
              " until " + now.addSecs(-300).toString(QStringLiteral("HH:mm")) + " (about 1 minute from now)");
    // The returned text starts with a space because it is attached directly to the words before
    // it.
    EXPECT_EQ(GitHubAPI::rateLimitReset(std::nullopt, now), " for now; it resets within the hour");

    // Here the code under test reads the clock itself. currentSecsSinceEpoch drops the fraction of
    // a second, so the gap is usually slightly under 600 seconds and still has to be reported as
    // 10 minutes.
    const QByteArray reset = QByteArray::number(QDateTime::currentSecsSinceEpoch() + 600);
    EXPECT_TRUE(describe(403, "{}", {{"x-ratelimit-remaining", "0"}, {"x-ratelimit-reset", reset}})
                    .contains(" (about 10 minutes from now). Tell the user"));
}

TEST_F(GitHubAPIErrors, GrantedScopesComeFromTheScopesField)
{
    // Splitting at the commas gives "repo", " workflow", a tab and an empty piece. Each is trimmed
    // and the blank ones are dropped, which leaves two scopes.
    EXPECT_EQ(GitHubAPIError::fromResponse(gitHubAnswer(403, "{}", {{"X-OAuth-Scopes", "repo, workflow,\t,"}}), what,
                                           std::nullopt)
                  .grantedScopes(),
              (QSet<QString>{QStringLiteral("repo"), QStringLiteral("workflow")}));
    // An empty field means that no scopes were granted and gives an empty set. A missing field
    // means that nothing is known and gives nullopt, so callers must keep the two apart.
    EXPECT_EQ(GitHubAPI::grantedScopes(gitHubAnswer(200, "", {{"x-oauth-scopes", ""}})), QSet<QString>());
    EXPECT_EQ(GitHubAPI::grantedScopes(gitHubAnswer(200, "")), std::nullopt);
}

TEST_F(GitHubAPIErrors, TransportFailuresSayWhatHappenedAndWhatToDo)
{
    // For failures with a sentence of their own, the text inside the exception ("down" here) is
    // not shown.
    EXPECT_EQ(transport(HttpError::transport(QNetworkReply::TemporaryNetworkFailureError, QStringLiteral("down"))),
              "The device is offline, so GitHub could not be reached for pull request #3 in octo/repo. Tell the user; "
              "it can be tried again once they are back online.");
    EXPECT_EQ(transport(HttpError::ofKind(HttpError::Kind::idleTimeout)),
              "GitHub did not answer in time for pull request #3 in octo/repo. Try once more; if it times out again, "
              "tell the user.");
    EXPECT_EQ(transport(HttpError::transport(QNetworkReply::HostNotFoundError, QStringLiteral("Host not found"))),
              "GitHub could not be reached for pull request #3 in octo/repo: the network may be down or blocking it.");
    EXPECT_EQ(transport(HttpError::transport(QNetworkReply::SslHandshakeFailedError, QStringLiteral("bad cert"))),
              "A secure connection to GitHub could not be made for pull request #3 in octo/repo. The network may be "
              "intercepting traffic (a captive portal or a filtering proxy).");
    EXPECT_EQ(transport(CancelledError()), "The request to GitHub for pull request #3 in octo/repo was cancelled.");
    // Failures without a sentence of their own end in the general form, which repeats the
    // exception's text. The runtime_error below shows that this works for exceptions other than
    // HttpError too.
    EXPECT_EQ(transport(HttpError::ofKind(HttpError::Kind::bodyTooLarge)),
              "Could not reach GitHub for pull request #3 in octo/repo: The response was larger than the size limit.");
    EXPECT_EQ(transport(std::runtime_error("socket broke")),
              "Could not reach GitHub for pull request #3 in octo/repo: socket broke.");
    // No HTTP answer exists here, so there is no status and no message from GitHub. Being
    // cancelled must not be mistaken for being signed out.
    const GitHubAPIError error = GitHubAPIError::fromTransport(CancelledError(), what);
    EXPECT_EQ(error.status(), std::nullopt);
    EXPECT_EQ(error.githubMessage(), "");
    EXPECT_FALSE(error.isSignedOut());
}

TEST_F(GitHubAPIErrors, TheAppSettingsAddressNamesTheClientWhenThereIsOne)
{
    EXPECT_EQ(GitHubAPI::oauthAppSettingsAddress(), "https://github.com/settings/applications");
    // A null client ID counts as none at all, so the general settings page is given and not an
    // address with an empty last part.
    signIn->setClientID(QString());
    EXPECT_EQ(GitHubAPI::oauthAppSettingsAddress(), "https://github.com/settings/applications");
    signIn->setClientID(QStringLiteral("Ov23li"));
    EXPECT_EQ(GitHubAPI::oauthAppSettingsAddress(), "https://github.com/settings/connections/applications/Ov23li");
}
