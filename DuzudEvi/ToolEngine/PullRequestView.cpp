// github_pr view: one text with everything the model needs about a pull
// request, from six reads of GitHub's REST API.
#include "ToolEngine/VidivToolManager.h"

#include "Json/UntypedJson.h"
#include "ToolEngine/GitHubAnswerFields.h"

#include <algorithm>
#include <exception>

namespace duzudevi {

namespace {

const QString separator = QStringLiteral(" \u00B7 ");
const QString arrow = QStringLiteral(" \u2192 ");
const QString minus = QStringLiteral(" \u2212");

// What the four list reads brought back, parsed.
struct ViewLists {
    std::vector<Json> items;
    // Taken from the response's paging and not from the item count, so a list of exactly 100 with
    // no next page is not reported as cut short.
    bool hasMore = false;
};

// How one child read ended: its value, or what it threw.
template<class T>
struct Settled {
    // After settled() exactly one of the two is set, so a reader checks failure before it touches
    // value.
    std::optional<T> value;
    std::exception_ptr failure;
};

// Awaits the task and keeps its failure, so every child can be awaited to
// its end after the first one failed.
template<class T>
QCoro::Task<Settled<T>> settled(QCoro::Task<T> task)
{
    Settled<T> outcome;
    try {
        // The task is a by-value parameter, so it lives in this coroutine's frame until it has
        // finished.
        outcome.value.emplace(co_await std::move(task));
    } catch (...) {
        // Catches everything, cancellation included; the caller decides which failure to throw
        // again.
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

// An answer that is not an array of objects gives an empty list and not an error.
ViewLists listOf(const GitHubAPI::Response& response)
{
    ViewLists lists;
    if (const std::optional<Json> array = UntypedJson::arrayOfObjects(response.data))
        lists.items.assign(array->begin(), array->end());
    lists.hasMore = GitHubAPI::hasNextPage(response.http);
    return lists;
}

// A number that is missing shows as 0, so a line built from counts keeps its shape.
QString count(const Json& object, std::string_view key)
{
    return QString::number(GitHubAnswerFields::integer(object, key).value_or(0));
}

QString idText(const Json& object)
{
    return count(object, "id");
}

QString trimmedBody(const Json& object)
{
    return UntypedJson::stringMemberOrEmpty(object, "body").trimmed();
}

// A time stamp as "2024-05-01 09:30".
QString whenText(const Json& object, std::string_view key)
{
    // "2024-05-01T09:30:12Z" is cut to its first 16 characters, "2024-05-01T09:30", and then the T
    // becomes a space. The time stays in UTC, as GitHub sends it.
    return UntypedJson::stringMemberOrEmpty(object, key).left(16).replace(u'T', u' ');
}

// Names the source branch as briefly as it can be told apart: "fix" for a branch of this
// repository, "ann/tool:fix" for one in a fork, and "(deleted fork):fix" when the head repository
// is gone, in which case GitHub sends null for repo.
QString headText(const Json& pullRequest, const GitHubRepository& repository)
{
    const QString ref = GitHubAnswerFields::nestedText(pullRequest, "head", "ref").value_or(QStringLiteral("?"));
    const Json* head = UntypedJson::objectMember(pullRequest, "head");
    const Json* headRepository = head ? UntypedJson::objectMember(*head, "repo") : nullptr;
    const std::optional<QString> fullName =
        headRepository ? UntypedJson::stringMember(*headRepository, "full_name") : std::nullopt;
    if (!fullName)
        return QStringLiteral("(deleted fork):") + ref;
    // GitHub's names do not depend on letter case; the remote may write them otherwise.
    if (fullName->compare(repository.fullName(), Qt::CaseInsensitive) == 0)
        return ref;
    return *fullName + u':' + ref;
}

// Collects one text per entry, such as a login or a label name; entries without a string at key
// are skipped.
QStringList namesIn(const Json& pullRequest, std::string_view list, std::string_view key)
{
    QStringList names;
    if (const Json* entries = UntypedJson::arrayMember(pullRequest, list)) {
        for (const Json& entry : *entries) {
            if (const std::optional<QString> name = UntypedJson::stringMember(entry, key))
                names.append(*name);
        }
    }
    return names;
}

QStringList reviewItems(const Json& pullRequest, const std::vector<Json>& reviews)
{
    QStringList items = VidivToolManager::reviewerSummary(reviews);
    const QStringList waitingOn = namesIn(pullRequest, "requested_reviewers", "login");
    // The first @ stands in the prefix and the join supplies the others, giving "waiting on @ann,
    // @bob".
    if (!waitingOn.isEmpty())
        items.append(QStringLiteral("waiting on @") + waitingOn.join(QStringLiteral(", @")));
    return items;
}

// Writes the head of the text. The title, address, state, commit and checks lines are always
// there, while the Mergeable, Reviews and Labels lines appear only when they have something to
// say.
void appendSummaryLines(const Json& pullRequest, qint64 number, const GitHubRepository& repository,
                        const QString& checksLine, const std::vector<Json>& reviews, QStringList& lines)
{
    const QString sha = GitHubAnswerFields::nestedText(pullRequest, "head", "sha").value_or(QString());
    const QString base = GitHubAnswerFields::nestedText(pullRequest, "base", "ref").value_or(QStringLiteral("?"));
    lines.append(QStringLiteral("Pull request #") + QString::number(number) + QStringLiteral(" in ") +
                 repository.fullName() + QStringLiteral(": ") + UntypedJson::stringMemberOrEmpty(pullRequest, "title"));
    lines.append(UntypedJson::stringMemberOrEmpty(pullRequest, "html_url"));
    lines.append(QStringLiteral("State: ") + VidivToolManager::pullRequestStateText(pullRequest) + separator +
                 QStringLiteral("by @") + VidivToolManager::authorLogin(pullRequest) + separator +
                 headText(pullRequest, repository) + arrow + base);
    lines.append(QStringLiteral("Commits: ") + count(pullRequest, "commits") + separator + u'+' +
                 count(pullRequest, "additions") + minus + count(pullRequest, "deletions") + QStringLiteral(" in ") +
                 count(pullRequest, "changed_files") + QStringLiteral(" files") + separator + QStringLiteral("head ") +
                 sha.left(7));
    // An unset optional equals no string, so a pull request without a readable state gets no
    // Mergeable line, just as a closed one does.
    if (UntypedJson::stringMember(pullRequest, "state") == QStringLiteral("open"))
        lines.append(QStringLiteral("Mergeable: ") + VidivToolManager::mergeableText(pullRequest, base));
    lines.append(QStringLiteral("Checks: ") + checksLine);
    const QStringList reviewsSaid = reviewItems(pullRequest, reviews);
    if (!reviewsSaid.isEmpty())
        lines.append(QStringLiteral("Reviews: ") + reviewsSaid.join(QStringLiteral("; ")));
    const QStringList labels = namesIn(pullRequest, "labels", "name");
    if (!labels.isEmpty())
        lines.append(QStringLiteral("Labels: ") + labels.join(QStringLiteral(", ")));
}

void appendDescription(const Json& pullRequest, QStringList& lines)
{
    const QString body = trimmedBody(pullRequest);
    // An empty entry becomes a blank line once the lines are joined, which sets the sections
    // apart.
    lines.append(QString());
    lines.append(QStringLiteral("Description:"));
    lines.append(body.isEmpty() ? QStringLiteral("(none)") : body);
}

QString statusLetter(const Json& file)
{
    const std::optional<QString> status = UntypedJson::stringMember(file, "status");
    if (status == QStringLiteral("added"))
        return QStringLiteral("A");
    if (status == QStringLiteral("removed"))
        return QStringLiteral("D");
    if (status == QStringLiteral("renamed"))
        return QStringLiteral("R");
    // Everything else lands here, including a missing status and GitHub's "copied" and "changed".
    return QStringLiteral("M");
}

QString fileLine(const Json& file)
{
    QString name = UntypedJson::stringMemberOr(file, "filename", QStringLiteral("?"));
    // A rename shows both names, as in "R old.cpp → new.cpp (+3 −1)".
    if (const std::optional<QString> previous = UntypedJson::stringMember(file, "previous_filename"))
        name = *previous + arrow + name;
    return statusLetter(file) + u' ' + name + QStringLiteral(" (+") + count(file, "additions") + minus +
           count(file, "deletions") + u')';
}

void appendFiles(const Json& pullRequest, const ViewLists& files, QStringList& lines)
{
    // The heading counts the whole pull request, not the lines below it: with 250 changed files it
    // says 250 above the 100 that were read, and the closing note explains the gap. The list size
    // is used only when GitHub gave no total.
    const qint64 changed = GitHubAnswerFields::integer(pullRequest, "changed_files").value_or(qint64(files.items.size()));
    lines.append(QString());
    lines.append(QStringLiteral("Files changed (") + QString::number(changed) + QStringLiteral("):"));
    for (const Json& file : files.items)
        lines.append(fileLine(file));
    if (files.hasMore)
        lines.append(QStringLiteral("(More files beyond these 100; check the branch out to see them all.)"));
}

struct ConversationEntry {
    // The raw time stamp, used for sorting only. GitHub's stamps share one fixed-width UTC form,
    // so comparing them as text orders them by time; an entry without a stamp has an empty key and
    // sorts first.
    QString key;
    QString text;
};

// Merges issue comments and review bodies into one sequence, oldest first. The ids stay in the
// text so that an entry can be referred to later.
std::vector<ConversationEntry> conversationEntries(const std::vector<Json>& comments, const std::vector<Json>& reviews)
{
    std::vector<ConversationEntry> entries;
    for (const Json& comment : comments) {
        entries.push_back({UntypedJson::stringMemberOrEmpty(comment, "created_at"),
                           QStringLiteral("[comment ") + idText(comment) + QStringLiteral("] @") +
                               VidivToolManager::authorLogin(comment) + QStringLiteral(", ") +
                               whenText(comment, "created_at") + QStringLiteral(":\n") + trimmedBody(comment)});
    }
    for (const Json& review : reviews) {
        const QString body = trimmedBody(review);
        // A review without words, such as a bare approval, has nothing to show here. It still
        // counts for the Reviews line, because reviewItems receives the same list unfiltered.
        if (body.isEmpty())
            continue;
        const QString verdict = VidivToolManager::reviewStateText(UntypedJson::stringMember(review, "state"));
        entries.push_back({UntypedJson::stringMemberOrEmpty(review, "submitted_at"),
                           QStringLiteral("[review ") + idText(review) + QStringLiteral("] @") +
                               VidivToolManager::authorLogin(review) + u' ' + verdict + QStringLiteral(", ") +
                               whenText(review, "submitted_at") + QStringLiteral(":\n") + body});
    }
    // Stable, so a comment and a review of the same moment keep that order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ConversationEntry& left, const ConversationEntry& right) { return left.key < right.key; });
    return entries;
}

void appendConversation(const ViewLists& comments, const std::vector<Json>& reviews, QStringList& lines)
{
    const std::vector<ConversationEntry> entries = conversationEntries(comments.items, reviews);
    lines.append(QString());
    if (entries.empty()) {
        lines.append(QStringLiteral("Conversation: none."));
    } else {
        // Counts the merged entries, so reviews skipped for an empty body are not included.
        lines.append(QStringLiteral("Conversation (") + QString::number(entries.size()) + QStringLiteral("):"));
        for (const ConversationEntry& entry : entries)
            lines.append(entry.text);
    }
    if (comments.hasMore)
        lines.append(QStringLiteral("(More comments beyond these 100.)"));
}

// True for a key that is present with the value null. An absent key gives false, a difference
// threadHeader relies on.
bool isNull(const Json& object, std::string_view key)
{
    const Json* value = UntypedJson::member(object, key);
    return value && value->is_null();
}

QString threadHeader(const Json& comment)
{
    QString header = UntypedJson::stringMemberOr(comment, "path", QStringLiteral("?"));
    if (const auto line = GitHubAnswerFields::integer(comment, "line"))
        header += QStringLiteral(", line ") + QString::number(*line);
    else if (const auto originalLine = GitHubAnswerFields::integer(comment, "original_line"))
        header += QStringLiteral(", line ") + QString::number(*originalLine);
    // GitHub sets these to null once the commented code is no longer in the diff. A key that is
    // merely absent must not mark the thread as outdated.
    if (isNull(comment, "line") || isNull(comment, "position"))
        header += QStringLiteral(" (outdated: the code has changed since)");
    return header + u':';
}

void appendHunkEnd(const Json& comment, QStringList& lines)
{
    const QStringList hunk = UntypedJson::stringMemberOrEmpty(comment, "diff_hunk").split(u'\n');
    // GitHub's hunk ends at the commented line, so the tail is the part that matters. Ten lines
    // start at index 7 and show the last three; with two lines the difference is -1, which max
    // raises to 0, so both are shown.
    for (const QString& line : hunk.mid(std::max<qsizetype>(0, hunk.size() - 3)))
        lines.append(QStringLiteral("    ") + line);
}

QString commentLine(const QString& indent, const Json& comment)
{
    return indent + QStringLiteral("[comment ") + idText(comment) + QStringLiteral("] @") +
           VidivToolManager::authorLogin(comment) + QStringLiteral(": ") +
           UntypedJson::stringMemberOrEmpty(comment, "body");
}

// Prints one thread: its place, the end of its hunk, the opening comment, then the replies filed
// under that comment's id.
void appendThread(const Json& start, const std::map<qint64, std::vector<Json>>& replies, QStringList& lines)
{
    lines.append(threadHeader(start));
    appendHunkEnd(start, lines);
    lines.append(commentLine(QStringLiteral("  "), start));
    const std::optional<qint64> id = GitHubAnswerFields::integer(start, "id");
    // Without an id there is nothing to look up, and using end() lets the one test below cover
    // both that case and a thread nobody answered.
    const auto answers = id ? replies.find(*id) : replies.end();
    if (answers == replies.end())
        return;
    for (const Json& reply : answers->second)
        lines.append(commentLine(QStringLiteral("    \u21B3 "), reply));
}

// Splits the flat list from GitHub into opening comments and replies, groups the replies by
// parent, and prints them thread by thread.
void appendReviewComments(const ViewLists& comments, QStringList& lines)
{
    const std::vector<Json> threads = VidivToolManager::topLevelReviewComments(comments.items);
    const std::map<qint64, std::vector<Json>> replies =
        VidivToolManager::repliesByParent(VidivToolManager::reviewCommentReplies(comments.items));
    lines.append(QString());
    if (threads.empty()) {
        lines.append(QStringLiteral("Review comments: none."));
    } else {
        // The first number counts all comments read, replies included, and the second only the
        // opening ones: two openings with three replies read "(5, in 2 threads)".
        lines.append(QStringLiteral("Review comments (") + QString::number(comments.items.size()) +
                     QStringLiteral(", in ") + QString::number(threads.size()) +
                     (threads.size() == 1 ? QStringLiteral(" thread") : QStringLiteral(" threads")) +
                     QStringLiteral("); reply to one with action comment and reply_to set to its [comment N]:"));
        for (const Json& start : threads)
            appendThread(start, replies, lines);
    }
    if (comments.hasMore)
        lines.append(QStringLiteral("(More review comments beyond these 100.)"));
}

} // namespace

// Reads the pull request first, then starts the checks line and four list reads together and waits
// for all five before it writes anything. The first list failure cancels the rest, but they are
// still awaited, so no child is left running when this coroutine ends. Only with every result in
// hand are the sections appended, in the order they appear in the text.
QCoro::Task<QString> VidivToolManager::viewPullRequest(qint64 number, GitHubRepository repository,
                                                       PullRequestChecksLine checksLine, CancellationToken cancellation)
{
    // Awaited alone because the checks need its head commit, and a failure here ends the call
    // before any child has started.
    const Json pullRequest = co_await fetchPullRequest(number, repository, cancellation);
    const QString sha = GitHubAnswerFields::nestedText(pullRequest, "head", "sha").value_or(QString());
    const QString what = QStringLiteral("pull request #") + QString::number(number) + QStringLiteral(" in ") +
                         repository.fullName();
    const QString path = repository.apiPath(what);

    // The children stop with the call, and when one of them fails.
    CancellationToken children;
    // The children have a token of their own, so a failed read can stop its siblings without
    // cancelling the caller's token. The registration is a named variable so that it lasts as long
    // as the coroutine.
    const CancellationRegistration stopWithCall(cancellation, [children] { children.cancel(); });
    // The checks line starts first: a step that throws before it runs then
    // leaves no read behind.
    QCoro::Task<Settled<QString>> checks = settled(checksLine(sha, repository.owner, repository.name, children));
    // A QCoro task starts running when it is created, so these reads overlap although they are
    // awaited one after another. The order of the pushes fixes the indexes used for lists below.
    std::vector<QCoro::Task<Settled<GitHubAPI::Response>>> reads;
    reads.push_back(settled(pullRequestFiles(path, number, what, repository, children)));
    reads.push_back(settled(issueComments(path, number, what, repository, children)));
    reads.push_back(settled(reviewComments(path, number, what, repository, children)));
    reads.push_back(settled(reviews(path, number, what, repository, children)));

    std::vector<ViewLists> lists;
    std::exception_ptr failure;
    for (QCoro::Task<Settled<GitHubAPI::Response>>& read : reads) {
        const Settled<GitHubAPI::Response> outcome = co_await std::move(read);
        // Once one read has failed, the later ones are awaited only to let them finish. Their own
        // failures are dropped, since they may just be the result of the cancel below and would
        // hide the cause.
        if (failure)
            continue;
        if (outcome.failure) {
            failure = outcome.failure;
            children.cancel();
            continue;
        }
        lists.push_back(listOf(*outcome.value));
    }
    // Awaited even after a list read failed, for the same reason as the reads above.
    const Settled<QString> checksOutcome = co_await std::move(checks);
    // The list failure goes first: cancelling the children may have made the checks fail too, and
    // that error would say less.
    if (failure)
        std::rethrow_exception(failure);
    if (checksOutcome.failure)
        std::rethrow_exception(checksOutcome.failure);

    // Without a failure each read has added exactly one entry, so indexes 0 to 3 exist and follow
    // the push order: files, issue comments, review comments, reviews.
    const ViewLists& files = lists[0];
    const ViewLists& comments = lists[1];
    const ViewLists& threadComments = lists[2];
    // Used twice: for the verdicts in the summary and for the review texts in the conversation.
    const std::vector<Json>& reviewList = lists[3].items;
    QStringList lines;
    appendSummaryLines(pullRequest, number, repository, *checksOutcome.value, reviewList, lines);
    appendDescription(pullRequest, lines);
    appendFiles(pullRequest, files, lines);
    appendConversation(comments, reviewList, lines);
    appendReviewComments(threadComments, lines);
    co_return lines.join(u'\n');
}

} // namespace duzudevi
