// github_pr update: title, description, base and state in one REST change,
// then the draft flag, which only GitHub's GraphQL API can change.
#include "ToolEngine/VidivToolManager.h"

#include "GitHub/GitHubAPI.h"
#include "GitHub/GitHubRepository.h"
#include "Json/UntypedJson.h"
#include "ToolEngine/GitHubToolError.h"
#include "ToolEngine/PullRequestTexts.h"

namespace duzudevi {

namespace {

// The REST fields the call gives and the phrase of each for the answer.
struct PullRequestChanges {
    // Holds just the keys the call gave, because the object is sent whole as the PATCH body. Being
    // empty therefore means that no REST change was asked for.
    Json fields = Json::object();
    QStringList phrases;
    // Kept beside fields so that a 422 answer can be explained by naming the branch; unset when
    // the call gave no base.
    std::optional<QString> base;
};

// Fills fields and phrases side by side, so the answer lists the changes in the order they are
// read here. The description does not go through trimmedGitParameter as the other three do, since
// leading spaces can carry meaning in Markdown.
PullRequestChanges pullRequestChangesOf(const Json& arguments)
{
    PullRequestChanges changes;
    if (const auto title = VidivToolManager::trimmedGitParameter(UntypedJson::member(arguments, "title"))) {
        changes.fields["title"] = title->toStdString();
        changes.phrases << QStringLiteral("title");
    }
    if (const auto body = UntypedJson::stringMember(arguments, "body")) {
        changes.fields["body"] = body->toStdString();
        changes.phrases << QStringLiteral("description");
    }
    if (const auto base = VidivToolManager::trimmedGitParameter(UntypedJson::member(arguments, "base"))) {
        changes.fields["base"] = base->toStdString();
        changes.phrases << QStringLiteral("base branch (now ") + *base + u')';
        changes.base = base;
    }
    if (const auto state = VidivToolManager::trimmedGitParameter(UntypedJson::member(arguments, "state"))) {
        // Thrown while the arguments are still being read, before updatePullRequest sends
        // anything, so a bad state leaves the title and the other fields unchanged on GitHub.
        if (*state != u"open" && *state != u"closed")
            throw GitHubToolError(QStringLiteral("state for update must be open or closed."));
        changes.fields["state"] = state->toStdString();
        changes.phrases << (*state == u"closed" ? QStringLiteral("closed it") : QStringLiteral("reopened it"));
    }
    return changes;
}

// Three outcomes: true, false, or nothing when the argument is absent. A value of another type,
// such as the string "true", also counts as not given.
std::optional<bool> readyArgument(const Json& arguments)
{
    const Json* value = UntypedJson::member(arguments, "ready");
    if (!value || !value->is_boolean())
        return std::nullopt;
    return value->get<bool>();
}

// Returns the error for the caller to throw.
GitHubToolError notABaseBranch(const GitHubAPIError& error, const QString& base, qint64 number, const QString& owner,
                               const QString& name)
{
    return GitHubToolError(base + QStringLiteral(" cannot be the base of #") + QString::number(number)
                           + QStringLiteral("; it has to be a branch on GitHub in ")
                           + PullRequestTexts::repositoryName(owner, name) + QStringLiteral(". ")
                           + PullRequestTexts::gitHubSaid(error));
}

const QString readyMutation = QStringLiteral(
    "mutation($id: ID!) { markPullRequestReadyForReview(input: {pullRequestId: $id}) { pullRequest { isDraft } } }");
const QString draftMutation = QStringLiteral(
    "mutation($id: ID!) { convertPullRequestToDraft(input: {pullRequestId: $id}) { pullRequest { isDraft } } }");

// The phrase of the draft step, running the mutation when the pull request
// is not already as asked; none when GitHub gave no node id to change.
QCoro::Task<std::optional<QString>> draftChange(bool ready, Json pullRequest, QString what, QString owner,
                                                CancellationToken cancellation)
{
    // The mutations take GraphQL's global id, which REST answers carry as node_id; the pull
    // request number would not do.
    const std::optional<QString> nodeID = UntypedJson::stringMember(pullRequest, "node_id");
    if (!nodeID)
        co_return std::nullopt;
    // A missing draft flag reads as false, that is, as ready for review.
    const bool isDraft = PullRequestTexts::isTrue(pullRequest, "draft");
    if (ready && !isDraft)
        co_return QStringLiteral("it was already ready for review");
    if (!ready && isDraft)
        co_return QStringLiteral("it was already a draft");
    Json variables = Json::object();
    variables["id"] = nodeID->toStdString();
    co_await GitHubAPI::graphQL(ready ? readyMutation : draftMutation, std::move(variables), what, owner,
                                std::move(cancellation));
    // An exception from graphQL passes through the co_await, so this phrase is given only after
    // the call has returned.
    co_return ready ? QStringLiteral("marked it ready for review") : QStringLiteral("turned it back into a draft");
}

} // namespace

// Reads all arguments first, then makes the REST change or a plain fetch, then the draft step,
// which needs the node id and draft flag from that answer. The two changes are separate requests:
// when the draft step throws, the PATCH has already been applied.
QCoro::Task<QString> VidivToolManager::updatePullRequest(qint64 number, Json arguments, QString owner, QString name,
                                                         PullRequestPreflight preflight, CancellationToken cancellation)
{
    PullRequestChanges changes = pullRequestChangesOf(arguments);
    const std::optional<bool> ready = readyArgument(arguments);
    // Tests whether ready was given, not its value, so ready set to false is enough of a change by
    // itself.
    if (changes.fields.empty() && !ready)
        throw GitHubToolError(QStringLiteral("update needs something to change: title, body, base, state, or ready."));
    const QString what = PullRequestTexts::pullRequestWords(number, owner, name);

    Json pullRequest = Json::object();
    // With ready as the sole argument there is nothing to PATCH, yet the draft step and the final
    // text still need the pull request's node_id, draft and html_url.
    if (changes.fields.empty()) {
        const GitHubRepository repository{owner, name};
        pullRequest = co_await preflight.fetchPullRequest(number, repository, cancellation);
    } else {
        const QString path =
            PullRequestTexts::repositoryPath(owner, name, what) + QStringLiteral("/pulls/") + QString::number(number);
        QMap<QString, QString> noQuery;
        try {
            const GitHubAPI::Response answer = co_await GitHubAPI::request(QStringLiteral("PATCH"), path, std::move(noQuery),
                                                                           changes.fields, what, owner, cancellation);
            // GitHub answers the PATCH with the updated pull request, which saves a second read.
            pullRequest = GitHubAPI::jsonObject(answer.data);
        } catch (const GitHubAPIError& error) {
            // A 422 is put down to the base only when this call gave one; other failures go on
            // unchanged.
            if (changes.base && PullRequestTexts::hasStatus(error, {422}))
                throw notABaseBranch(error, *changes.base, number, owner, name);
            throw;
        }
    }
    if (ready) {
        const std::optional<QString> phrase = co_await draftChange(*ready, pullRequest, what, owner, cancellation);
        if (phrase)
            changes.phrases << *phrase;
    }
    // A new title plus state closed on number 12 gives "Updated #12 (<html_url>): title, closed
    // it."
    co_return QStringLiteral("Updated #") + QString::number(number) + QStringLiteral(" (")
        + UntypedJson::stringMemberOrEmpty(pullRequest, "html_url") + QStringLiteral("): ")
        + changes.phrases.join(QStringLiteral(", ")) + u'.';
}

} // namespace duzudevi
