// git_log and git_show: commits as the git command line lists and shows them,
// dated in each commit's own time zone.
#include "ToolEngine/VidivToolManager.h"

#include "Git/GitError.h"
#include "Git/GitManagerFrame.h"
#include "Git/LibGit2RepositoryHistory.h"
#include "Json/UntypedJson.h"

#include <QLocale>
#include <QTimeZone>

namespace duzudevi {

namespace {

// Used when max_count yields no integer.
constexpr qint64 defaultLogLength = 20;
constexpr qint64 longestLog = 200;
// A walk that looks for commits touching a path stops after this many.
constexpr qint64 logScanLimit = 5000;

// The commit's moment at its own offset; where no zone has that offset, in
// this computer's zone, as a formatter would fall back to.
QDateTime commitMoment(const GitCommitInfo& commit)
{
    const QDateTime moment = commit.date.toDateTime();
    const QTimeZone zone(int(commit.timeZoneOffsetMinutes * 60));
    return zone.isValid() ? moment.toTimeZone(zone) : moment.toLocalTime();
}

// The result lies between 1 and 200: an absent max_count gives 20, 0 or a negative number gives 1,
// and 1000 gives 200.
qint64 logLength(const Json& parameters)
{
    const qint64 asked =
        VidivToolManager::gitIntegerParameter(UntypedJson::member(parameters, "max_count")).value_or(defaultLogLength);
    return std::clamp<qint64>(asked, 1, longestLog);
}

// Without a path the log is not narrowed. A given path is made relative to the repository, and
// that form serves both the history walk and the "No commits changed" answer.
std::optional<QString> logPath(const Json& parameters, const QString& repository)
{
    const std::optional<QString> path = VidivToolManager::trimmedGitParameter(UntypedJson::member(parameters, "path"));
    if (!path)
        return std::nullopt;
    return VidivToolManager::repositoryRelativePath(*path, repository);
}

// Two spaces set the summary apart from the author's name, which may contain spaces itself.
QString logLine(const GitCommitInfo& commit)
{
    const QString day = VidivToolManager::commitDateText(commit, QStringLiteral("yyyy-MM-dd"));
    return commit.shortSHA + QStringLiteral(" ") + day + QStringLiteral(" ") + commit.authorName
        + QStringLiteral("  ") + commit.summary;
}

// The length must be the one the log was read with, because a full list is recognised by comparing
// the two.
QString logText(const GitLogResult& log, qint64 length, const std::optional<QString>& path)
{
    if (log.commits.empty() && path)
        return QStringLiteral("No commits changed ") + *path + QStringLiteral(".");
    if (log.commits.empty())
        return QStringLiteral("No commits.");
    QStringList lines;
    for (const GitCommitInfo& commit : log.commits)
        lines.append(logLine(commit));
    // At most one closing note is added, and an early stop of the scan takes precedence.
    // Otherwise, with a length of 20, twenty commits bring the note about max_count and seven
    // bring none.
    if (log.scanLimitReached)
        lines.append(QStringLiteral("... stopped scanning history early; older commits touching this path may exist."));
    else if (qint64(log.commits.size()) == length)
        lines.append(QStringLiteral("... showing the first ") + QString::number(length)
                     + QStringLiteral("; raise max_count or pass revision to see older commits."));
    return lines.join(QLatin1Char('\n'));
}

// Every line gets four spaces, blank ones too, so "a\n\nb" becomes three indented lines, as git
// show prints a message.
QString indentedMessage(const QString& message)
{
    QStringList lines = message.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line.prepend(QStringLiteral("    "));
    return lines.join(QLatin1Char('\n'));
}

// Lays the commit out in git show's order: header lines, indented message, then stat and patch.
QString showText(const GitShowResult& shown)
{
    const GitCommitInfo& commit = shown.commit;
    QString text = QStringLiteral("commit ") + commit.sha + QStringLiteral("\n");
    if (commit.parentCount > 1)
        text += QStringLiteral("Merge commit: the patch is against the first parent.\n");
    text += QStringLiteral("Author: ") + commit.authorName + QStringLiteral(" <") + commit.authorEmail
        + QStringLiteral(">\n");
    // Date and zone both derive from commitMoment, so the printed offset belongs to the printed
    // clock time even when the local zone had to stand in.
    text += QStringLiteral("Date:   ") + VidivToolManager::commitDateText(commit, QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        + QStringLiteral(" ") + VidivToolManager::commitZoneText(commit) + QStringLiteral("\n\n");
    text += indentedMessage(commit.message) + QStringLiteral("\n\n");
    text += shown.diff.filesChanged != 0 ? shown.diff.stat + QStringLiteral("\n") + shown.diff.patch
                                         : QStringLiteral("(no file changes)");
    return text;
}

} // namespace

// Reads the history with the given limits and words it. A repository without commits is an
// ordinary answer here, while other Git errors reach the caller.
QCoro::Task<QString> VidivToolManager::gitLog(Json parameters, QString repository)
{
    const qint64 length = logLength(parameters);
    const std::optional<QString> revision = trimmedGitParameter(UntypedJson::member(parameters, "revision"));
    const std::optional<QString> path = logPath(parameters, repository);

    auto readLog = [repository, revision, path, length]() {
        return LibGit2Repository::log(repository, revision, path, length, logScanLimit);
    };
    // Stays empty only when the read failed with noCommits, which keeps that case apart from a
    // successful read that found nothing.
    std::optional<GitLogResult> log;
    try {
        log = co_await GitManager::perform(repository, false, std::move(readLog));
    } catch (const GitError& error) {
        if (error.kind() != GitError::Kind::noCommits)
            throw;
    }
    if (!log)
        co_return QStringLiteral("No commits yet.");
    co_return logText(*log, length, path);
}

// Shows HEAD when no revision is given. The patch comes last in the text, after the stat that the
// shortening hint points to.
QCoro::Task<QString> VidivToolManager::gitShow(Json parameters, QString repository)
{
    const QString revision =
        trimmedGitParameter(UntypedJson::member(parameters, "revision")).value_or(QStringLiteral("HEAD"));
    auto readCommit = [repository, revision]() { return LibGit2Repository::show(repository, revision); };
    const GitShowResult shown = co_await GitManager::perform(repository, false, std::move(readCommit));
    co_return truncatedOutput(showText(shown), QStringLiteral("the stat above lists every file the commit changed"));
}

// The C locale keeps digits and names the same whatever language the computer is set to.
QString VidivToolManager::commitDateText(const GitCommitInfo& commit, const QString& format)
{
    return QLocale::c().toString(commitMoment(commit), format);
}

QString VidivToolManager::commitZoneText(const GitCommitInfo& commit)
{
    // Written by hand: Qt names a fixed zone "UTC+02:00", git writes "+0200".
    const int offsetMinutes = commitMoment(commit).offsetFromUtc() / 60;
    // The sign is written separately, so the division works on the distance alone: -210 minutes
    // gives 3 and 30, hence "-0330". Zero counts as positive and gives "+0000".
    const int distance = std::abs(offsetMinutes);
    const QLatin1Char zero('0');
    return (offsetMinutes < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        + QStringLiteral("%1%2").arg(distance / 60, 2, 10, zero).arg(distance % 60, 2, 10, zero);
}

} // namespace duzudevi
