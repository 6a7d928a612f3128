// One GitHub check run in words: its state, how long it took and what it
// annotated.
#include "ToolEngine/VidivToolManager.h"

#include "Text/CharacterLimit.h"
#include "Foundation/InternetDateTime.h"
#include "GitHub/GitHubAPI.h"
#include "GitHub/GitHubAPIError.h"
#include "Json/UntypedJson.h"

namespace duzudevi {

namespace {

// Matches the per_page value that checkRunAnnotations sends, so one page is enough.
constexpr qsizetype annotationsShown = 30;
constexpr qsizetype annotationMessageLimit = 400;

// Words how a finished check run ended. A conclusion that is absent or not listed here, as well as
// GitHub's own "neutral", falls through to "neutral" and so is not counted as a failure.
QString completedCheckState(const std::optional<QString>& conclusion)
{
    if (conclusion == QLatin1String("success"))
        return QStringLiteral("passed");
    if (conclusion == QLatin1String("failure") || conclusion == QLatin1String("startup_failure"))
        return QStringLiteral("failed");
    if (conclusion == QLatin1String("timed_out"))
        return QStringLiteral("timed out");
    if (conclusion == QLatin1String("action_required"))
        return QStringLiteral("needs action");
    if (conclusion == QLatin1String("cancelled"))
        return QStringLiteral("cancelled");
    if (conclusion == QLatin1String("skipped"))
        return QStringLiteral("skipped");
    return QStringLiteral("neutral");
}

// Gives nullopt for a missing value or one that is not a string, which lets checkDuration treat a
// run that has not finished like one without times.
std::optional<QDateTime> dateTimeValue(const Json* value)
{
    if (!value || !value->is_string())
        return std::nullopt;
    return parseInternetDateTime(UntypedJson::text(*value));
}

// Nullopt means that the body was not an array of objects; an empty list means that the array was
// empty.
std::optional<QStringList> annotationLines(const QByteArray& body)
{
    const std::optional<Json> annotations = UntypedJson::arrayOfObjects(body);
    if (!annotations)
        return std::nullopt;
    QStringList lines;
    for (const Json& annotation : *annotations) {
        // Tested before appending, so exactly thirty lines can be collected and a thirty-first is
        // never added.
        if (lines.size() == annotationsShown)
            break;
        lines << VidivToolManager::annotationLine(annotation);
    }
    return lines;
}

} // namespace

// The conclusion is looked at only once the status is "completed". An absent or unlisted status
// counts as running, as "in_progress" does. The words returned must be among those of stateWords
// in the checks summary, which counts and orders by them.
QString VidivToolManager::checkState(const std::optional<QString>& status, const std::optional<QString>& conclusion)
{
    if (status == QLatin1String("completed"))
        return completedCheckState(conclusion);
    if (status == QLatin1String("queued") || status == QLatin1String("waiting") || status == QLatin1String("pending")
        || status == QLatin1String("requested"))
        return QStringLiteral("queued");
    return QStringLiteral("running");
}

// Needs both times; with either missing there is no duration. Below a minute only seconds are
// shown, so 45 gives "45s" and 125 gives "2m 5s". Hours are not split off: 3700 seconds give "61m
// 40s".
std::optional<QString> VidivToolManager::checkDuration(const Json* startedAt, const Json* completedAt)
{
    const std::optional<QDateTime> started = dateTimeValue(startedAt);
    const std::optional<QDateTime> completed = dateTimeValue(completedAt);
    if (!started || !completed)
        return std::nullopt;
    const qint64 seconds = started->secsTo(*completed);
    if (seconds < 60)
        return QString::number(seconds) + QStringLiteral("s");
    return QString::number(seconds / 60) + QStringLiteral("m ") + QString::number(seconds % 60) + QStringLiteral("s");
}

// Gives one indented line such as "    src/a.cpp:12 [warning] Unused value". Line feeds in the
// message become spaces so that it stays on one line. A missing path shows as "?", a missing line
// number as 0 and a missing level as "note".
QString VidivToolManager::annotationLine(const Json& annotation)
{
    QString message = UntypedJson::stringMemberOrEmpty(annotation, "message");
    message.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const Json* startLine = UntypedJson::member(annotation, "start_line");
    const qint64 line = startLine ? UntypedJson::wholeNumber(*startLine).value_or(0) : 0;
    return QStringLiteral("    ") + UntypedJson::stringMemberOr(annotation, "path", QStringLiteral("?"))
        + QStringLiteral(":") + QString::number(line) + QStringLiteral(" [")
        + UntypedJson::stringMemberOr(annotation, "annotation_level", QStringLiteral("note")) + QStringLiteral("] ")
        + firstCharacters(message, annotationMessageLimit);
}

// Failures derived from std::exception, including one from building the path, end in an empty
// list, so a caller can append the result without checking it.
QCoro::Task<QStringList> VidivToolManager::checkRunAnnotations(qint64 checkRunId, GitHubRepository repository)
{
    const QString what = QStringLiteral("the annotations of check ") + QString::number(checkRunId);
    const QMap<QString, QString> query{{QStringLiteral("per_page"), QStringLiteral("30")}};
    try {
        const QString path = repository.apiPath(what) + QStringLiteral("/check-runs/") + QString::number(checkRunId)
            + QStringLiteral("/annotations");
        const GitHubAPI::Response answer =
            co_await GitHubAPI::request(QStringLiteral("GET"), path, query, std::nullopt, what, repository.owner);
        // A body of an unexpected shape is treated like a run without annotations.
        co_return annotationLines(answer.data).value_or(QStringList());
    } catch (const std::exception&) {
        // Annotations only add detail; the summary stands without them.
    }
    co_return QStringList();
}

} // namespace duzudevi
