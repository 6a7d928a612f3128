/*
 * Checks how updatePullRequest turns its arguments into requests and a one-sentence answer. Title,
 * body, base and state travel together in one PATCH, while ready goes through a GraphQL mutation.
 * The pull request that the PATCH returns, or a GET when ready stands alone, supplies the link,
 * the node id and the present draft flag, so that request has to come before the mutation. Bad
 * arguments are refused before either is sent.
 */
#include "PullRequestActionTesting.h"

using namespace pullrequesttesting;

namespace {

using PullRequestUpdate = PullRequestActionTest;

const QString updatedPullPath = QStringLiteral("/repos/octo/repo/pulls/12");
const QString updateGraphQLPath = QStringLiteral("/graphql");
// The two pull requests differ only in their draft flag. The node_id is the id that GraphQL takes
// in place of the number.
const QByteArray openPull = R"({"number":12,"node_id":"PR_12","draft":false,"html_url":"https://github.com/octo/repo/pull/12"})";
const QByteArray draftPull = R"({"number":12,"node_id":"PR_12","draft":true,"html_url":"https://github.com/octo/repo/pull/12"})";

} // namespace

TEST_F(PullRequestUpdate, SendsOnlyTheGivenFieldsInOnePatchAndListsThemInOrder)
{
    server->json("PATCH", updatedPullPath, openPull);

    // State, base and title are trimmed. The empty body is kept and sent, which clears the
    // description; a blank title, by contrast, counts as not given.
    const QString answer = answerOf(VidivToolManager::updatePullRequest(
        12, arguments(R"({"state":" closed","base":"dev ","body":"","title":"  New title "})"), owner, name, preflight()));

    // The answer lists the changes in a fixed order, title first, although the call gave the state
    // first.
    EXPECT_EQ(answer, QStringLiteral("Updated #12 (https://github.com/octo/repo/pull/12): title, description, base branch "
                                     "(now dev), closed it."));
    ASSERT_EQ(sent("PATCH", updatedPullPath).size(), 1);
    // The body is compared as text, so this relies on the keys being written in alphabetical
    // order. No draft or ready key may appear in it.
    EXPECT_EQ(sent("PATCH", updatedPullPath)[0].body, R"({"base":"dev","body":"","state":"closed","title":"New title"})");
    EXPECT_TRUE(sent("GET", updatedPullPath).isEmpty());
    EXPECT_TRUE(sent("POST", updateGraphQLPath).isEmpty());

    // This answer replaces the one set above. The update counts as done even when the reply cannot
    // be read; only the link between the brackets stays empty.
    server->json("PATCH", updatedPullPath, "not json");
    EXPECT_EQ(answerOf(VidivToolManager::updatePullRequest(12, arguments(R"({"state":"open"})"), owner, name, preflight())),
              QStringLiteral("Updated #12 (): reopened it."));
}

// A title is part of every call, so each row sends a PATCH whose answer tells whether the pull
// request is a draft. A mutation follows only when that differs from what ready asks for.
TEST_F(PullRequestUpdate, ReadyChangesTheDraftFlagThroughGraphQLOnlyWhenItDiffers)
{
    struct Case {
        const char* call;
        QByteArray pullRequest;
        const char* mutation; // none when nothing should be sent
        QString phrases;
    };
    // In the third row the draft flag already fits and the answer says so; in the fourth it fits
    // too, but only the title is mentioned. The fourth answer also has no node_id, which does no
    // harm because no mutation needs it.
    const std::vector<Case> cases{
        {R"({"title":"T","ready":false})", openPull, "convertPullRequestToDraft", QStringLiteral("title, turned it back into a draft")},
        {R"({"title":"T","ready":true})", draftPull, "markPullRequestReadyForReview", QStringLiteral("title, marked it ready for review")},
        {R"({"title":"T","ready":false})", draftPull, nullptr, QStringLiteral("title, it was already a draft")},
        {R"({"title":"T","ready":true})", R"({"draft":false,"html_url":"https://github.com/octo/repo/pull/12"})", nullptr,
         QStringLiteral("title")},
    };
    for (const Case& row : cases) {
        // Drops the requests of the previous row, so the count of mutations below belongs to this
        // row alone.
        server->clearRequests();
        server->json("PATCH", updatedPullPath, row.pullRequest);
        server->graphQL(R"({"data":{}})");

        EXPECT_EQ(answerOf(VidivToolManager::updatePullRequest(12, arguments(row.call), owner, name, preflight())),
                  QStringLiteral("Updated #12 (https://github.com/octo/repo/pull/12): ") + row.phrases + u'.')
            << row.call;
        const auto mutations = sent("POST", updateGraphQLPath);
        // Without a mutation there is no body to look at, so the row ends before mutations[0] is
        // read.
        if (!row.mutation) {
            EXPECT_TRUE(mutations.isEmpty()) << row.call;
            continue;
        }
        ASSERT_EQ(mutations.size(), 1) << row.call;
        const Json body = Json::parse(mutations[0].body.toStdString());
        // The mutation must carry the node id "PR_12", not the number 12.
        EXPECT_EQ(body["variables"], Json::parse(R"({"id":"PR_12"})"));
        EXPECT_EQ(body["query"], std::string("mutation($id: ID!) { ") + row.mutation
                                     + "(input: {pullRequestId: $id}) { pullRequest { isDraft } } }");
    }
}

// The blank title counts as not given, leaving nothing to patch. The draft flag must still be
// known to decide on a mutation, so the pull request is read with a GET. Since ready is all that
// was asked for, the answer says that it already was.
TEST_F(PullRequestUpdate, ReadyAloneReadsThePullRequestInsteadOfPatchingIt)
{
    server->json("GET", updatedPullPath, openPull);

    EXPECT_EQ(answerOf(VidivToolManager::updatePullRequest(12, arguments(R"({"ready":true,"title":"  "})"), owner, name,
                                                           preflight())),
              QStringLiteral("Updated #12 (https://github.com/octo/repo/pull/12): it was already ready for review."));
    EXPECT_EQ(sent("GET", updatedPullPath).size(), 1);
    EXPECT_TRUE(sent("PATCH", updatedPullPath).isEmpty());
    EXPECT_TRUE(sent("POST", updateGraphQLPath).isEmpty());
}

TEST_F(PullRequestUpdate, RefusesBadArgumentsBeforeSendingAnything)
{
    const QString nothing = QStringLiteral("update needs something to change: title, body, base, state, or ready.");
    const QString badState = QStringLiteral("state for update must be open or closed.");
    // In the second row the blank title, the text "true" and the number 5 all count as not given,
    // which leaves nothing to change. A wrong state refuses the whole call even beside a usable
    // title, and "Closed" fails because the case must match.
    const std::vector<std::pair<const char*, QString>> cases{
        {R"({})", nothing},
        {R"({"title":"   ","ready":"true","body":5})", nothing},
        {R"({"title":"Fine","state":"merged"})", badState},
        {R"({"state":"Closed","ready":true})", badState},
    };
    for (const auto& [call, refusal] : cases)
        EXPECT_EQ(refusalOf(VidivToolManager::updatePullRequest(12, arguments(call), owner, name, preflight())), refusal)
            << call;
    // The requests are not cleared between rows, so this covers all four calls.
    EXPECT_TRUE(server->requests().isEmpty());
}

// Only a call that gives a base has its 422 turned into a refusal about the base, with GitHub's
// message quoted.
TEST_F(PullRequestUpdate, A422ForANewBaseNamesTheBaseAndOtherFailuresPassOn)
{
    server->json("PATCH", updatedPullPath, R"({"message":"Proposed base branch 'nope' was not found"})", 422);
    EXPECT_EQ(refusalOf(VidivToolManager::updatePullRequest(12, arguments(R"({"base":"nope","title":"T"})"), owner, name,
                                                            preflight())),
              QStringLiteral("nope cannot be the base of #12; it has to be a branch on GitHub in octo/repo. GitHub said: "
                             "\"Proposed base branch 'nope' was not found\"."));

    // The same 422 is served again, but this call has no base, so it must come through as GitHub's
    // error with its status intact.
    const auto withoutBase = apiFailureOf(
        VidivToolManager::updatePullRequest(12, arguments(R"({"title":"T"})"), owner, name, preflight()));
    ASSERT_TRUE(withoutBase);
    EXPECT_EQ(withoutBase->status(), 422);

    // The PATCH succeeds here and the mutation after it fails. The call as a whole then fails with
    // the message from GraphQL's errors list, although the title has already been sent.
    server->json("PATCH", updatedPullPath, openPull);
    server->graphQL(R"({"errors":[{"message":"Pull request is in a merge queue"}]})");
    const auto graphQLFailure = apiFailureOf(
        VidivToolManager::updatePullRequest(12, arguments(R"({"title":"T","ready":false})"), owner, name, preflight()));
    ASSERT_TRUE(graphQLFailure);
    EXPECT_EQ(graphQLFailure->description(), QStringLiteral("GitHub could not do this for pull request #12 in octo/repo. "
                                                            "GitHub said: \"Pull request is in a merge queue\"."));
}
