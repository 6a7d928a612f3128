// What CI reported on GitHub for one commit: its check runs and commit
// statuses counted by state, in full for github_checks status and on one line
// for the pull request view.
#include "ToolEngine/VidivToolManager.h"

#include "Text/CharacterLimit.h"
#include "GitHub/GitHubAPI.h"
#include "Json/UntypedJson.h"

#include <QMap>

namespace duzudevi {

namespace {

// Applies to an output's title and summary separately, before indentation is added.
constexpr qsizetype outputTextLimit = 600;
const QString detailIndent = QStringLiteral("    ");

// Every state a check run or status is counted under, in the order the
// counts are listed; the first four are failures.
const QStringList& stateWords()
{
    static const QStringList words{QStringLiteral("failed"),    QStringLiteral("timed out"),
                                   QStringLiteral("needs action"), QStringLiteral("cancelled"),
                                   QStringLiteral("running"),   QStringLiteral("queued"),
                                   QStringLiteral("passed"),    QStringLiteral("skipped"),
                                   QStringLiteral("neutral")};
    return words;
}

// Depends on the order of stateWords: a new failure word must go among the first entries and the 4
// must grow with it. Pass only words from that list, since indexOf gives -1 for others, which is
// also below 4. "Cancelled" counts as a failure here.
bool isFailureWord(const QString& word)
{
    return stateWords().indexOf(word) < 4;
}

// Tallies check runs and commit statuses together under the shared state words.
class StateCounts {
public:
    // The map's operator[] starts a new word at zero, so the first call makes it 1.
    void add(const QString& word) { ++m_counts[word]; }
    bool isEmpty() const { return m_counts.isEmpty(); }
    // Uses value rather than operator[], so asking for an uncounted word gives 0 without adding an
    // entry that would upset isEmpty.
    qint64 count(const QString& word) const { return m_counts.value(word); }

    // "2 failed, 1 running, 5 passed": only the words counted, in their order.
    QString text() const
    {
        QStringList parts;
        for (const QString& word : stateWords()) {
            if (const qint64 counted = count(word))
                parts << QString::number(counted) + QStringLiteral(" ") + word;
        }
        return parts.join(QStringLiteral(", "));
    }

private:
    // QMap sorts its keys alphabetically, which is why text walks stateWords instead of the map.
    QMap<QString, qint64> m_counts;
};

// Commit statuses know no queue, so "pending" counts as running. Anything but success or pending
// counts as failed, an absent state included; completedCheckState, by contrast, falls back to
// "neutral".
QString statusStateWord(const std::optional<QString>& state)
{
    if (state == QLatin1String("success"))
        return QStringLiteral("passed");
    if (state == QLatin1String("pending"))
        return QStringLiteral("running");
    return QStringLiteral("failed");
}

// Shared by the full summary and the one-line view, so both count a run under the same word.
QString checkRunStateWord(const Json& checkRun)
{
    return VidivToolManager::checkState(UntypedJson::stringMember(checkRun, "status"),
                                        UntypedJson::stringMember(checkRun, "conclusion"));
}

// The objects of the body's array at key; none when the body is not a JSON
// object holding an array of objects there.
std::vector<Json> objectsIn(const QByteArray& body, std::string_view key)
{
    const Json object = GitHubAPI::jsonObject(body);
    const Json* array = UntypedJson::arrayMember(object, key);
    // A single entry that is not an object discards the whole array, so callers may read members
    // of each entry without checking its type.
    if (!array || !std::all_of(array->begin(), array->end(), [](const Json& entry) { return entry.is_object(); }))
        return {};
    return std::vector<Json>(array->begin(), array->end());
}

// Waits for a read that is no longer wanted to end, whatever its end.
QCoro::Task<void> awaitUnwantedRead(QCoro::Task<GitHubAPI::Response> read)
{
    try {
        co_await std::move(read);
    } catch (const std::exception&) {
        // Its failure is not the one reported.
    }
}

// The responses are kept whole because the check runs' HTTP part is needed later to tell whether
// another page exists.
struct CommitReads {
    GitHubAPI::Response checkRuns;
    GitHubAPI::Response combinedStatus;
};

// Both reads at once. When the check runs fail, the status read is cancelled
// and waited for before that failure is thrown.
QCoro::Task<CommitReads> readTogether(QString sha, GitHubRepository repository, QString what,
                                      CancellationToken cancellation)
{
    // The status read gets a token of its own, so it can be cancelled here without cancelling the
    // caller's token. The registration below passes the caller's cancellation on to it while this
    // frame lives.
    CancellationToken statusCancellation;
    const CancellationRegistration followsCaller(cancellation, [statusCancellation] { statusCancellation.cancel(); });
    // QCoro tasks start running when created, so both requests are under way before the first is
    // awaited.
    QCoro::Task<GitHubAPI::Response> checkRunsRead = VidivToolManager::checkRuns(repository, sha, what, cancellation);
    QCoro::Task<GitHubAPI::Response> statusRead =
        VidivToolManager::combinedStatus(repository, sha, what, statusCancellation);
    std::optional<GitHubAPI::Response> checkRuns;
    std::exception_ptr checkRunsFailure;
    try {
        checkRuns = co_await std::move(checkRunsRead);
    } catch (...) {
        // C++ does not allow co_await inside a catch block, so the exception is stored and dealt
        // with after it.
        checkRunsFailure = std::current_exception();
    }
    if (checkRunsFailure) {
        // Cancelling comes before waiting; the other way round, the failure would be held back
        // until the status request had run its full course.
        statusCancellation.cancel();
        co_await awaitUnwantedRead(std::move(statusRead));
        std::rethrow_exception(checkRunsFailure);
    }
    // A failed status read throws from here, after the check runs have arrived. At this point
    // checkRuns holds a value, since a failed read has already left through the rethrow.
    GitHubAPI::Response combinedStatus = co_await std::move(statusRead);
    co_return CommitReads{std::move(*checkRuns), std::move(combinedStatus)};
}

// An output title or summary as indented lines; none when it is blank.
std::optional<QString> outputEntry(const Json* output, std::string_view key)
{
    if (!output)
        return std::nullopt;
    const QString text = UntypedJson::stringMemberOrEmpty(*output, key).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // The text is cut before it is indented, so the added spaces do not use up the limit. "a\nb"
    // becomes "    a\n    b".
    QString entry = detailIndent + firstCharacters(text, outputTextLimit);
    entry.replace(QLatin1Char('\n'), QLatin1Char('\n') + detailIndent);
    return entry;
}

// Runs by GitHub Actions are told apart because their lines and the closing hint give a job id
// instead of a link.
bool isActionsRun(const Json& checkRun)
{
    const Json* app = UntypedJson::objectMember(checkRun, "app");
    return app && UntypedJson::stringMember(*app, "slug") == QLatin1String("github-actions");
}

// Gives 0 when the id is missing or not a whole number.
qint64 checkRunIdOf(const Json& checkRun)
{
    const Json* id = UntypedJson::member(checkRun, "id");
    return id ? UntypedJson::wholeNumber(*id).value_or(0) : 0;
}

// An Actions run reads "failed: build, 2m 5s, job 42". Another app's run names the app in brackets
// and ends with its details link, or with its GitHub page when it has none. Parts that are missing
// are left out, except for the name, which becomes "?".
QString checkRunLine(const Json& checkRun, const QString& word, bool isActions)
{
    QString line = word + QStringLiteral(": ") + UntypedJson::stringMemberOr(checkRun, "name", QStringLiteral("?"));
    const Json* app = UntypedJson::objectMember(checkRun, "app");
    if (const auto appName = app ? UntypedJson::stringMember(*app, "name") : std::nullopt; appName && !isActions)
        line += QStringLiteral(" (") + *appName + QStringLiteral(")");
    if (const auto duration = VidivToolManager::checkDuration(UntypedJson::member(checkRun, "started_at"),
                                                              UntypedJson::member(checkRun, "completed_at")))
        line += QStringLiteral(", ") + *duration;
    if (isActions)
        line += QStringLiteral(", job ") + QString::number(checkRunIdOf(checkRun));
    else if (const auto link = UntypedJson::stringMember(checkRun, "details_url"))
        line += QStringLiteral(", ") + *link;
    else if (const auto page = UntypedJson::stringMember(checkRun, "html_url"))
        line += QStringLiteral(", ") + *page;
    return line;
}

// Description and link are added only when not empty, so no dash or comma is left dangling.
QString statusLine(const Json& status, const QString& word)
{
    QString line = word + QStringLiteral(": ") + UntypedJson::stringMemberOr(status, "context", QStringLiteral("?"));
    if (const auto description = UntypedJson::nonEmptyStringMember(status, "description"))
        line += QStringLiteral(" — ") + *description;
    if (const auto link = UntypedJson::nonEmptyStringMember(status, "target_url"))
        line += QStringLiteral(", ") + *link;
    return line;
}

} // namespace

// Fetches both kinds of report, turns each into a line while counting its state, then puts the
// header with the totals before the notes and lines. A failure of either main read is thrown to
// the caller, while failed annotation reads only leave out detail.
QCoro::Task<QString> VidivToolManager::checksSummary(QString sha, QString subject, QStringList notes,
                                                     GitHubRepository repository, CancellationToken cancellation)
{
    // The short form is for the text alone; the requests use the full hash.
    const QString shortSHA = sha.left(7);
    const QString what = QStringLiteral("commit ") + shortSHA + QStringLiteral(" in ") + repository.fullName();
    const CommitReads reads = co_await readTogether(sha, repository, what, cancellation);

    StateCounts counts;
    QStringList lines;
    QStringList failedJobIds;
    // objectsIn returns a vector of its own, which the loop keeps alive across the co_await inside
    // it.
    for (const Json& checkRun : objectsIn(reads.checkRuns.data, "check_runs")) {
        const QString word = checkRunStateWord(checkRun);
        counts.add(word);
        const bool isActions = isActionsRun(checkRun);
        lines << checkRunLine(checkRun, word, isActions);
        // Runs that passed, are unfinished or were skipped get one line; the output and
        // annotations below are for failures only.
        if (!isFailureWord(word))
            continue;
        // A cancelled job counts as a failure but is not offered in the closing hint about reading
        // logs.
        if (isActions && word != QLatin1String("cancelled"))
            failedJobIds << QString::number(checkRunIdOf(checkRun));
        const Json* output = UntypedJson::objectMember(checkRun, "output");
        for (const std::string_view key : {std::string_view("title"), std::string_view("summary")}) {
            if (const auto entry = outputEntry(output, key))
                lines << *entry;
        }
        // The count spares a request for runs without annotations. The requests are made one after
        // another, which keeps each run's annotations directly below its own lines.
        if (UntypedJson::countOrZero(output, "annotations_count") > 0) {
            const QStringList annotations = co_await checkRunAnnotations(checkRunIdOf(checkRun), repository);
            lines << annotations;
        }
    }
    // Statuses follow the check runs and share their tally, but have no output or annotations to
    // add.
    for (const Json& status : objectsIn(reads.combinedStatus.data, "statuses")) {
        const QString word = statusStateWord(UntypedJson::stringMember(status, "state"));
        counts.add(word);
        lines << statusLine(status, word);
    }

    const QString header = QStringLiteral("Checks for ") + subject + QStringLiteral(" (commit ") + shortSHA
        + QStringLiteral(") in ") + repository.fullName();
    // No lines means that neither a check run nor a status was read, so there are no totals to
    // give. The notes are still passed on.
    if (lines.isEmpty()) {
        QStringList entries{header + QStringLiteral(": none have reported. Either the repository runs no CI for this "
                                                    "commit, or it has not started yet.")};
        entries << notes;
        co_return entries.join(QLatin1Char('\n'));
    }
    // Two failed runs, one passed run and one pending status give "2 failed, 1 running, 1 passed."
    // after the header.
    QStringList entries{header + QStringLiteral(": ") + counts.text() + QStringLiteral(".")};
    entries << notes << lines;
    // Queued counts as unfinished too, so the advice also appears when nothing has started yet.
    if (counts.count(QStringLiteral("running")) + counts.count(QStringLiteral("queued")) > 0)
        entries << QStringLiteral("Some checks are still running; results take a few minutes. Tell the user rather "
                                  "than checking again right away.");
    if (!failedJobIds.isEmpty())
        entries << QStringLiteral("Read a failed job's log with github_checks action logs and its job_id (")
                + failedJobIds.join(QStringLiteral(", ")) + QStringLiteral(").");
    // Only the check runs are tested for a further page; the totals cover just what was fetched.
    if (GitHubAPI::hasNextPage(reads.checkRuns.http))
        entries << QStringLiteral("(More than 100 checks; only the first 100 are shown.)");
    co_return entries.join(QLatin1Char('\n'));
}

// Gives the tally alone, without a line per check. The two reads run one after the other, and a
// failure in either becomes part of the text instead of being thrown, so the pull request view can
// still be shown.
QCoro::Task<QString> VidivToolManager::pullRequestChecksLine(QString sha, QString owner, QString name,
                                                             CancellationToken cancellation)
{
    // Without a hash there is nothing to ask for, so no request is made.
    if (sha.isEmpty())
        co_return QStringLiteral("unknown");
    const QString shortSHA = sha.left(7);
    const GitHubRepository repository{owner, name};
    StateCounts counts;
    try {
        const GitHubAPI::Response checkRuns = co_await VidivToolManager::checkRuns(
            repository, sha, QStringLiteral("the checks of commit ") + shortSHA, cancellation);
        const GitHubAPI::Response combinedStatus = co_await VidivToolManager::combinedStatus(
            repository, sha, QStringLiteral("the statuses of commit ") + shortSHA, cancellation);
        // Counting starts after both reads have succeeded, so a failed status read never yields a
        // partial tally.
        for (const Json& checkRun : objectsIn(checkRuns.data, "check_runs"))
            counts.add(checkRunStateWord(checkRun));
        for (const Json& status : objectsIn(combinedStatus.data, "statuses"))
            counts.add(statusStateWord(UntypedJson::stringMember(status, "state")));
    } catch (const std::exception& error) {
        co_return QStringLiteral("could not be read (") + UserFacingError::descriptionOf(error) + QStringLiteral(")");
    }
    // Both reads succeeded but held no entries, which is kept apart from "unknown" and "could not
    // be read".
    if (counts.isEmpty())
        co_return QStringLiteral("none reported");
    co_return counts.text() + QStringLiteral(" (github_checks with this number has the details)");
}

} // namespace duzudevi
