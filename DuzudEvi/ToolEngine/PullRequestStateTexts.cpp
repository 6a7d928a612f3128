// The words github_pr answers with for a pull request's merge state, its
// reviews and their authors, and how review-comment replies group.
#include "ToolEngine/VidivToolManager.h"

#include "Json/UntypedJson.h"
#include "ToolEngine/GitHubAnswerFields.h"

namespace duzudevi {

namespace {

// Reviews that decide nothing leave the reviewer out of the summary.
bool decidesNothing(const std::optional<QString>& state)
{
    // A review without a state equals neither word, so it counts as deciding and is later worded
    // as "commented".
    return state == QStringLiteral("COMMENTED") || state == QStringLiteral("PENDING");
}

} // namespace

QString VidivToolManager::mergeableText(const Json& pullRequest, const QString& baseBranch)
{
    // Consulted before the mergeable flag because it also gives the reason, such as conflicts or
    // an outdated branch, where the flag says only yes or no.
    const std::optional<QString> state = UntypedJson::stringMember(pullRequest, "mergeable_state");
    if (state == QStringLiteral("clean") || state == QStringLiteral("has_hooks"))
        return QStringLiteral("yes");
    if (state == QStringLiteral("dirty"))
        return QStringLiteral("no, it has conflicts with ") + baseBranch;
    if (state == QStringLiteral("blocked"))
        return QStringLiteral("blocked by the branch's rules (required reviews or checks)");
    if (state == QStringLiteral("behind"))
        return QStringLiteral("no, it must first be brought up to date with ") + baseBranch;
    if (state == QStringLiteral("unstable"))
        return QStringLiteral("yes, though some checks are failing");
    if (state == QStringLiteral("draft"))
        return QStringLiteral("not while it is a draft");
    // Reached when the state is absent or not listed above. Only a definite false gives "no";
    // null, which GitHub sends while computing, falls through to "not yet known", and so does
    // true.
    const Json* mergeable = UntypedJson::member(pullRequest, "mergeable");
    if (mergeable && mergeable->is_boolean() && !mergeable->get<bool>())
        return QStringLiteral("no");
    return QStringLiteral("not yet known (GitHub is still working it out)");
}

QString VidivToolManager::reviewStateText(const std::optional<QString>& state)
{
    if (state == QStringLiteral("APPROVED"))
        return QStringLiteral("approved");
    if (state == QStringLiteral("CHANGES_REQUESTED"))
        return QStringLiteral("requested changes");
    if (state == QStringLiteral("DISMISSED"))
        return QStringLiteral("was dismissed");
    return QStringLiteral("commented");
}

// Falls back to "?" both when the user is missing or no object and when it has no login, so
// reviews by such authors share one entry in reviewerSummary.
QString VidivToolManager::authorLogin(const Json& object)
{
    const Json* user = UntypedJson::objectMember(object, "user");
    return user ? UntypedJson::stringMemberOr(*user, "login", QStringLiteral("?")) : QStringLiteral("?");
}

// One line per reviewer with the last deciding review, which needs the oldest first, as GitHub
// lists them. With @a APPROVED, @b CHANGES_REQUESTED, @a COMMENTED, the result is "@a approved",
// "@b requested changes": the later comment does not replace the approval.
QStringList VidivToolManager::reviewerSummary(const std::vector<Json>& reviews)
{
    QStringList order;
    // The map sorts by login, so order separately keeps the sequence in which reviewers first
    // appear.
    std::map<QString, QString> latestState;
    for (const Json& review : reviews) {
        const std::optional<QString> state = UntypedJson::stringMember(review, "state");
        if (decidesNothing(state))
            continue;
        const QString login = authorLogin(review);
        // Has to run before the assignment below, which would make every login look known and
        // leave order empty.
        if (!latestState.contains(login))
            order.append(login);
        latestState[login] = state.value_or(QString());
    }
    QStringList lines;
    for (const QString& login : order)
        lines.append(u'@' + login + u' ' + reviewStateText(latestState[login]));
    return lines;
}

// Comments that reply to nothing gather under key 0. A comment 5 with a reply 6 gives 0 → [5] and
// 5 → [6], so a thread's replies are found by the id of its first comment.
std::map<qint64, std::vector<Json>> VidivToolManager::repliesByParent(const std::vector<Json>& comments)
{
    std::map<qint64, std::vector<Json>> grouped;
    for (const Json& comment : comments)
        grouped[GitHubAnswerFields::integer(comment, "in_reply_to_id").value_or(0)].push_back(comment);
    return grouped;
}

// Uses the opposite test to reviewCommentReplies, so each comment lands in exactly one of the two
// lists, in its original order.
std::vector<Json> VidivToolManager::topLevelReviewComments(const std::vector<Json>& comments)
{
    std::vector<Json> threadStarts;
    for (const Json& comment : comments) {
        if (!GitHubAnswerFields::integer(comment, "in_reply_to_id"))
            threadStarts.push_back(comment);
    }
    return threadStarts;
}

std::vector<Json> VidivToolManager::reviewCommentReplies(const std::vector<Json>& comments)
{
    std::vector<Json> replies;
    for (const Json& comment : comments) {
        if (GitHubAnswerFields::integer(comment, "in_reply_to_id"))
            replies.push_back(comment);
    }
    return replies;
}

} // namespace duzudevi
