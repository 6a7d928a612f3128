// github_checks logs: the log of one GitHub Actions job, cut down to the
// lines around its errors and its end so that it fits the model's context.
#include "ToolEngine/VidivToolManager.h"

#include "GitHub/GitHubAPI.h"
#include "GitHub/GitHubAPIError.h"
#include "Json/UntypedJson.h"
#include "Text/CharacterLimit.h"
#include "ToolEngine/GitHubToolError.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace duzudevi {

namespace {

// These count lines. An error at index 100 of a 500-line log keeps 60 to 105 and the tail 460 to
// 499; without any error the tail is 300 to 499.
constexpr qsizetype linesBeforeError = 40;
constexpr qsizetype linesAfterError = 5;
constexpr qsizetype tailWithErrors = 40;
constexpr qsizetype tailWithoutErrors = 200;
// Counts characters and applies after the line windows are chosen, because a few very long lines
// can still be too much.
constexpr qsizetype logCharacterLimit = 30000;

// GitHub writes the time before every line of a log.
QString cleanedLogLine(QString line)
{
    // Anchored to the line start and taking at most one space, so a time inside the text and any
    // further indentation stay. Being static, the expression is built once rather than for each
    // line.
    static const QRegularExpression timestamp(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T[0-9:.]+Z ?)"));
    // Splitting at the newline leaves the carriage return of a CRLF ending on the line.
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    const QRegularExpressionMatch match = timestamp.match(line);
    if (match.hasMatch())
        line.remove(0, match.capturedLength());
    return line;
}

// Which lines stay: a window around each error line, then the end.
std::vector<bool> keptLines(const QStringList& lines)
{
    const qsizetype count = lines.size();
    // One flag per line lets windows overlap freely: a line marked twice is still written once,
    // and the original order is kept.
    std::vector<bool> kept(count, false);
    bool anyError = false;
    for (qsizetype index = 0; index < count; ++index) {
        if (!lines[index].contains(QLatin1String("##[error]")))
            continue;
        anyError = true;
        // Both ends are clamped to the list. An error at index 3 starts its window at 0, and one
        // on the last line ends there.
        const qsizetype last = std::min(count - 1, index + linesAfterError);
        for (qsizetype marked = std::max<qsizetype>(0, index - linesBeforeError); marked <= last; ++marked)
            kept[marked] = true;
    }
    // The end is kept even when errors were found, but shorter, as the windows already hold the
    // likely cause.
    const qsizetype tail = anyError ? tailWithErrors : tailWithoutErrors;
    for (qsizetype marked = std::max<qsizetype>(0, count - tail); marked < count; ++marked)
        kept[marked] = true;
    return kept;
}

// The flag changes just the wording: 60 lines left out before the first kept one give "[... 60
// earlier lines ...]", a later gap of 354 gives "[... 354 lines ...]".
QString skippedMarker(qsizetype skipped, bool beforeFirst)
{
    return QStringLiteral("[... ") + QString::number(skipped)
        + (beforeFirst ? QStringLiteral(" earlier lines ...]") : QStringLiteral(" lines ...]"));
}

QString jobWhat(qint64 jobId, const GitHubRepository& repository)
{
    return QStringLiteral("GitHub Actions job ") + QString::number(jobId) + QStringLiteral(" in ")
        + repository.fullName();
}

// The answer, or none when GitHub refused it with one of the statuses.
QCoro::Task<std::optional<GitHubAPI::Response>> getUnlessRefused(QString path, QString what, QString owner,
                                                                 QList<int> refusals)
{
    const QMap<QString, QString> noQuery;
    try {
        co_return co_await GitHubAPI::request(QStringLiteral("GET"), path, noQuery, std::nullopt, what, owner);
    } catch (const GitHubAPIError& error) {
        // An error without a status, or with one outside the list, is rethrown unchanged, so an
        // empty result always means one of the listed refusals.
        if (!error.status() || !refusals.contains(*error.status()))
            throw;
    }
    co_return std::nullopt;
}

// A job without a steps array gives an empty list, which makes jobLog leave out the failed-step
// line.
QStringList failedStepNames(const Json& job)
{
    QStringList names;
    const Json* steps = UntypedJson::arrayMember(job, "steps");
    if (!steps)
        return names;
    for (const Json& step : *steps) {
        const std::optional<QString> name = UntypedJson::stringMember(step, "name");
        // A step without a conclusion compares unequal to "failure" and is skipped, as is a failed
        // step without a name.
        if (name && UntypedJson::stringMember(step, "conclusion") == QLatin1String("failure"))
            names << *name;
    }
    return names;
}

// Reads like "Log of build (job 42, failure) in owner/name: " followed by the page's address. A
// job without a conclusion is called finished.
QString logHeader(const Json& job, const QString& jobName, qint64 jobId, const GitHubRepository& repository)
{
    return QStringLiteral("Log of ") + jobName + QStringLiteral(" (job ") + QString::number(jobId)
        + QStringLiteral(", ") + UntypedJson::stringMemberOr(job, "conclusion", QStringLiteral("finished")) + QStringLiteral(") in ")
        + repository.fullName() + QStringLiteral(": ") + UntypedJson::stringMemberOrEmpty(job, "html_url");
}

} // namespace

// Works in a fixed order: clean the lines, choose which stay, join them with markers for the gaps,
// then cut by characters. Cleaning keeps the line count, so the flags from keptLines match the
// same indices.
QString VidivToolManager::trimJobLog(const QString& log, qsizetype characterLimit)
{
    if (log.isEmpty())
        return QStringLiteral("(The log is empty.)");
    QStringList lines = log.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = cleanedLogLine(std::move(line));
    const std::vector<bool> kept = keptLines(lines);

    QStringList written;
    std::optional<qsizetype> previous;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        if (!kept[index])
            continue;
        const qsizetype skipped = previous ? index - *previous - 1 : index;
        if (skipped > 0)
            written << skippedMarker(skipped, !previous);
        written << lines[index];
        previous = index;
    }
    const QString joined = written.join(QLatin1Char('\n'));
    // The limit is measured on the joined text, gap markers included. When it is exceeded the
    // start is dropped, because the end of a log usually tells how the job finished; the cut
    // marker comes on top of the limit.
    if (!hasMoreCharactersThan(joined, characterLimit))
        return joined;
    return QStringLiteral("[... start cut ...]\n") + lastCharacters(joined, characterLimit);
}

// Makes two requests: the job first, for its status, name and steps, and then its log. The first
// decides whether the second is made at all.
QCoro::Task<QString> VidivToolManager::jobLog(qint64 jobId, GitHubRepository repository)
{
    const QString what = jobWhat(jobId, repository);
    const QString id = QString::number(jobId);
    const QString jobPath = repository.apiPath(what) + QStringLiteral("/actions/jobs/") + id;
    // At this point a 404 is about the job itself and gets its own sentence; other failures leave
    // as the API error.
    const QList<int> notFound{404};
    const std::optional<GitHubAPI::Response> jobAnswer =
        co_await getUnlessRefused(jobPath, what, repository.owner, notFound);
    if (!jobAnswer)
        throw GitHubToolError(QStringLiteral("There is no GitHub Actions job ") + id + QStringLiteral(" in ")
                              + repository.fullName()
                              + QStringLiteral(". job_id comes from github_checks status; checks from other CI "
                                               "services have no log here (follow their link instead)."));
    const Json job = GitHubAPI::jsonObject(jobAnswer->data);
    const QString jobName = UntypedJson::stringMemberOr(job, "name", QStringLiteral("job ") + id);
    const std::optional<QString> status = UntypedJson::stringMember(job, "status");
    // A missing status also differs from "completed" and is reported as running. This is an
    // ordinary answer, not an error, and the log is not requested.
    if (status != QLatin1String("completed"))
        co_return QStringLiteral("Job ") + jobName + QStringLiteral(" (") + id + QStringLiteral(") is still ")
            + status.value_or(QStringLiteral("running"))
            + QStringLiteral("; its log is available once it finishes. Tell the user rather than checking again "
                             "right away.");

    // GitHub answers with a redirect to the log's storage host; the client
    // follows it without the token.
    const QList<int> expired{404, 410};
    // The job was found just before, so a 404 here is read as a missing log, the same as 410.
    const std::optional<GitHubAPI::Response> logAnswer =
        co_await getUnlessRefused(jobPath + QStringLiteral("/logs"), what, repository.owner, expired);
    if (!logAnswer)
        throw GitHubToolError(QStringLiteral("The log of job ") + id
                              + QStringLiteral(" is no longer available: GitHub keeps Actions logs only for a "
                                               "limited time. Re-running the job (action rerun, if the user wants) "
                                               "produces a new one."));

    // The header and the failed steps stay outside trimJobLog, so its character limit cannot cut
    // them away.
    QStringList lines{logHeader(job, jobName, jobId, repository)};
    const QStringList failedSteps = failedStepNames(job);
    if (!failedSteps.isEmpty())
        lines << QStringLiteral("Failed step") + (failedSteps.size() >= 2 ? QStringLiteral("s") : QString())
                + QStringLiteral(": ") + failedSteps.join(QStringLiteral(", "));
    // The empty string puts a blank line between the summary and the log.
    lines << QString() << trimJobLog(GitHubAPI::text(logAnswer->data), logCharacterLimit);
    co_return lines.join(QLatin1Char('\n'));
}

} // namespace duzudevi
