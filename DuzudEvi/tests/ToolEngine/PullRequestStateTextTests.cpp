/*
 * Checks the functions that turn GitHub's JSON into the short words and groups used in the text
 * about a pull request. They are called directly on parsed JSON, with no git, server or coroutine,
 * so the tests are tables of input and expected result. Many rows give a value of the wrong type
 * or letter case, because these functions are to fall back to a default word and not throw.
 */
#include "PullRequestTesting.h"

#include "ToolEngine/VidivToolManager.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using gittesting::qs;
using pullrequesttesting::objects;
using pullrequesttesting::parsed;

namespace {

// Reduces comments to their ids, in order, so that a group can be compared at a glance. A comment
// without an id would throw here.
QList<qint64> ids(const std::vector<Json>& comments)
{
    QList<qint64> found;
    for (const Json& comment : comments)
        found.append(comment.at("id").get<qint64>());
    return found;
}

} // namespace

// GitHub gives a merged pull request the state "closed", so merged has to be tested first; a
// merged_at time is enough even when merged is false. Draft counts only while the pull request is
// open, and the text "true" is not taken for the boolean.
TEST(PullRequestStateText, MergedThenClosedThenDraftThenOpen)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"({"merged":true,"state":"closed"})", "merged"},
        {R"({"merged":false,"merged_at":"2024-05-01T09:30:12Z","state":"closed"})", "merged"},
        {R"({"merged":false,"merged_at":null,"state":"closed","draft":true})", "closed"},
        {R"({"state":"open","draft":true})", "open (draft)"},
        {R"({"state":"open","draft":"true","merged":"true"})", "open"},
        {R"({})", "open"},
    };
    for (const auto& [pullRequest, state] : cases)
        EXPECT_EQ(VidivToolManager::pullRequestStateText(parsed(pullRequest)), qs(state)) << pullRequest;
}

// A recognised mergeable_state decides alone: "unstable" still gives yes beside mergeable false.
// Otherwise only a false flag gives "no". "CLEAN" is not recognised because of its case, and even
// with mergeable true it stays "not yet known", not yes.
TEST(PullRequestMergeableText, FollowsTheMergeStateThenTheMergeableFlag)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"({"mergeable_state":"clean"})", "yes"},
        {R"({"mergeable_state":"dirty"})", "no, it has conflicts with main"},
        {R"({"mergeable_state":"blocked"})", "blocked by the branch's rules (required reviews or checks)"},
        {R"({"mergeable_state":"behind"})", "no, it must first be brought up to date with main"},
        {R"({"mergeable_state":"unstable","mergeable":false})", "yes, though some checks are failing"},
        {R"({"mergeable_state":"draft"})", "not while it is a draft"},
        {R"({"mergeable_state":"has_hooks"})", "yes"},
        {R"({"mergeable_state":"unknown","mergeable":false})", "no"},
        {R"({"mergeable_state":"unknown","mergeable":null})", "not yet known (GitHub is still working it out)"},
        {R"({"mergeable_state":"CLEAN","mergeable":false})", "no"},
        {R"({"mergeable_state":"CLEAN","mergeable":true})", "not yet known (GitHub is still working it out)"},
        {R"({"mergeable":"false"})", "not yet known (GitHub is still working it out)"},
    };
    for (const auto& [pullRequest, text] : cases)
        EXPECT_EQ(VidivToolManager::mergeableText(parsed(pullRequest), qs("main")), qs(text)) << pullRequest;
}

TEST(PullRequestReviewTexts, StateWordsAndAuthorLogins)
{
    EXPECT_EQ(VidivToolManager::reviewStateText(qs("APPROVED")), qs("approved"));
    EXPECT_EQ(VidivToolManager::reviewStateText(qs("CHANGES_REQUESTED")), qs("requested changes"));
    EXPECT_EQ(VidivToolManager::reviewStateText(qs("DISMISSED")), qs("was dismissed"));
    // Review states are matched with their case, so lower-case "approved" falls to the default
    // word, as an absent state does.
    EXPECT_EQ(VidivToolManager::reviewStateText(qs("approved")), qs("commented"));
    EXPECT_EQ(VidivToolManager::reviewStateText(std::nullopt), qs("commented"));

    EXPECT_EQ(VidivToolManager::authorLogin(parsed(R"({"user":{"login":"ada"}})")), qs("ada"));
    // A login that is not text, or a user that is null, is shown as "?".
    EXPECT_EQ(VidivToolManager::authorLogin(parsed(R"({"user":{"login":5}})")), qs("?"));
    EXPECT_EQ(VidivToolManager::authorLogin(parsed(R"({"user":null})")), qs("?"));
}

// A later verdict replaces an earlier one by the same person, but a plain comment does not. So ada
// goes from approved to requested changes, and cy stays "was dismissed" despite the comment that
// follows.
TEST(PullRequestReviewerSummary, OneLinePerDecidingReviewerWithTheLatestVerdict)
{
    const std::vector<Json> reviews = objects(R"([
        {"user":{"login":"ada"},"state":"APPROVED"},
        {"user":{"login":"bob"},"state":"COMMENTED"},
        {"user":{"login":"cy"},"state":"APPROVED"},
        {"user":{"login":"ada"},"state":"CHANGES_REQUESTED"},
        {"user":{"login":"dee"},"state":"PENDING"},
        {"user":{"login":"cy"},"state":"DISMISSED"},
        {"state":"APPROVED"},
        {"user":{"login":"eve"}},
        {"user":{"login":"cy"},"state":"COMMENTED"}
    ])");

    // Bob only commented and dee's review is pending, so neither has a line. A review with no
    // state at all is kept, though, and reads "commented". The lines are not sorted by login: "@?"
    // comes after "@cy".
    EXPECT_EQ(VidivToolManager::reviewerSummary(reviews),
              (QStringList{qs("@ada requested changes"), qs("@cy was dismissed"), qs("@? approved"),
                           qs("@eve commented")}));
    EXPECT_TRUE(VidivToolManager::reviewerSummary(objects(R"([{"user":{"login":"bob"},"state":"COMMENTED"}])")).isEmpty());
}

// Key 0 collects the comments that answer nothing. Only an integer in_reply_to_id counts, so
// comment 3 with the text "1" and comment 5 with null land there beside comment 1.
TEST(PullRequestReviewReplies, RepliesGroupUnderTheIntegerTheyAnswer)
{
    const std::vector<Json> comments = objects(R"([
        {"id":1},
        {"id":2,"in_reply_to_id":1},
        {"id":3,"in_reply_to_id":"1"},
        {"id":4,"in_reply_to_id":1},
        {"id":5,"in_reply_to_id":null},
        {"id":6,"in_reply_to_id":9}
    ])");

    const std::map<qint64, std::vector<Json>> grouped = VidivToolManager::repliesByParent(comments);
    ASSERT_EQ(grouped.size(), 3u);
    EXPECT_EQ(ids(grouped.at(0)), (QList<qint64>{1, 3, 5}));
    EXPECT_EQ(ids(grouped.at(1)), (QList<qint64>{2, 4}));
    // Comment 9 is not in the list, yet its reply is still filed under 9.
    EXPECT_EQ(ids(grouped.at(9)), (QList<qint64>{6}));

    // The two lists split the comments by the same rule: the first equals group 0, and the second
    // has the rest in their original order, including 6, whose parent is absent.
    EXPECT_EQ(ids(VidivToolManager::topLevelReviewComments(comments)), (QList<qint64>{1, 3, 5}));
    EXPECT_EQ(ids(VidivToolManager::reviewCommentReplies(comments)), (QList<qint64>{2, 4, 6}));
}
