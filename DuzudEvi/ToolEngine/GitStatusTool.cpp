// git_status: the state of one repository, or of every repository a chat
// reaches, laid out as the git command line shows it.
#include "ToolEngine/VidivToolManager.h"

#include "Foundation/UserFacingError.h"
#include "Git/GitManagerFrame.h"
#include "Git/LibGit2RepositoryStatus.h"

namespace duzudevi {

namespace {

// The limit holds for each section on its own, so a status with four long sections can still list
// 800 entries.
constexpr qsizetype statusSectionLimit = 200;

QString commitCount(qint64 count)
{
    return count == 1 ? QStringLiteral("1 commit") : QString::number(count) + QStringLiteral(" commits");
}

// A change with an old path is written as "kind: old -> new", any other as "kind: path".
// Indentation is left to appendSection.
QStringList changeLines(const std::vector<GitFileChange>& changes)
{
    QStringList lines;
    for (const GitFileChange& change : changes) {
        const QString word = gitChangeKindText(change.kind) + QStringLiteral(": ");
        lines.append(change.oldPath ? word + *change.oldPath + QStringLiteral(" -> ") + change.path
                                    : word + change.path);
    }
    return lines;
}

// An unborn branch has a name but no commit, hence its second line. There is no default case, so a
// new kind of head would add no line until it is handled here.
void appendHeadLines(const GitStatus::Head& head, QStringList& lines)
{
    switch (head.kind) {
    case GitStatus::Head::Kind::branch:
        lines.append(QStringLiteral("On branch ") + head.name);
        return;
    case GitStatus::Head::Kind::unborn:
        lines.append(QStringLiteral("On branch ") + head.name);
        lines.append(QStringLiteral("No commits yet"));
        return;
    case GitStatus::Head::Kind::detached:
        lines.append(QStringLiteral("HEAD detached at ") + head.name);
        return;
    }
}

void appendUnfinishedOperationLines(const QString& operation, QStringList& lines)
{
    lines.append(QStringLiteral("Unfinished ") + operation + QStringLiteral(" in progress."));
    // Only a merge gets instructions, because git_commit and git_merge can finish or abort it; any
    // other operation is merely named.
    if (operation == QStringLiteral("merge"))
        lines.append(QStringLiteral("Resolve the conflicts, then git_commit without paths to conclude the merge, "
                                    "or git_merge with abort: true to go back."));
}

} // namespace

QCoro::Task<QString> VidivToolManager::gitStatus(QString repository)
{
    // The path is captured by value, so the closure handed to GitManager::perform owns its copy
    // and does not depend on this coroutine's frame.
    auto readStatus = [repository]() { return LibGit2Repository::status(repository); };
    const GitStatus status = co_await GitManager::perform(repository, false, std::move(readStatus));
    co_return gitStatusText(status);
}

QCoro::Task<QString> VidivToolManager::gitStatusOfEveryRepository(std::vector<ScopeLayout::Repository> repositories)
{
    QStringList blocks;
    for (const ScopeLayout::Repository& repository : repositories) {
        QString statusText;
        // The try block sits inside the loop, so a repository that cannot be read contributes its
        // error text as its own block and the others are still reported. They are read one after
        // another, which keeps the blocks in the order given.
        try {
            statusText = co_await gitStatus(repository.url);
        } catch (const std::exception& error) {
            statusText = UserFacingError::descriptionOf(error);
        }
        blocks.append(QStringLiteral("Repository ") + repository.path + QStringLiteral(":\n") + statusText);
    }
    co_return blocks.join(QStringLiteral("\n\n"));
}

// The head line comes first, then tracking and any unfinished operation, and only then the
// changes. A clean tree returns early but keeps those opening lines, so an unfinished merge is
// still mentioned there.
QString VidivToolManager::gitStatusText(const GitStatus& status)
{
    QStringList lines;
    appendHeadLines(status.head, lines);
    if (status.upstream)
        lines.append(trackingLine(*status.upstream, status.ahead, status.behind));
    if (status.unfinishedOperation)
        appendUnfinishedOperationLines(*status.unfinishedOperation, lines);
    if (status.isClean()) {
        lines.append(QStringLiteral("Nothing to commit, working tree clean."));
        return lines.join(QLatin1Char('\n'));
    }
    // Staged and unstaged entries carry a kind and go through changeLines; conflicted and
    // untracked ones are already plain paths.
    appendSection(QStringLiteral("Changes to be committed:"), changeLines(status.staged), lines);
    appendSection(QStringLiteral("Changes not staged for commit:"), changeLines(status.unstaged), lines);
    appendSection(QStringLiteral("Unmerged paths:"), status.conflicted, lines);
    appendSection(QStringLiteral("Untracked files:"), status.untracked, lines);
    return lines.join(QLatin1Char('\n'));
}

// Ahead counts local commits the upstream lacks, behind the reverse. Having both must be tested
// first, or a diverged branch would be reported as merely ahead: 2 and 1 give "have diverged: 2
// commits here and 1 commit there."
QString VidivToolManager::trackingLine(const QString& upstream, qint64 ahead, qint64 behind)
{
    const QString quoted = QStringLiteral("'") + upstream + QStringLiteral("'");
    if (ahead != 0 && behind != 0)
        return QStringLiteral("Your branch and ") + quoted + QStringLiteral(" have diverged: ") + commitCount(ahead)
            + QStringLiteral(" here and ") + commitCount(behind) + QStringLiteral(" there.");
    if (ahead != 0)
        return QStringLiteral("Your branch is ahead of ") + quoted + QStringLiteral(" by ") + commitCount(ahead)
            + QStringLiteral(".");
    if (behind != 0)
        return QStringLiteral("Your branch is behind ") + quoted + QStringLiteral(" by ") + commitCount(behind)
            + QStringLiteral(", and can be fast-forwarded.");
    return QStringLiteral("Your branch is up to date with ") + quoted + QStringLiteral(" as of the last fetch.");
}

void VidivToolManager::appendSection(const QString& title, const QStringList& items, QStringList& lines)
{
    // An empty section adds nothing at all, not even the blank line that separates sections.
    if (items.isEmpty())
        return;
    lines.append(QString());
    lines.append(title);
    // first() must not be asked for more items than exist, hence the min. With 205 items, 200 are
    // listed and the line below adds "... and 5 more".
    for (const QString& item : items.first(std::min(items.size(), statusSectionLimit)))
        lines.append(QStringLiteral("  ") + item);
    if (items.size() > statusSectionLimit)
        lines.append(QStringLiteral("  ... and ") + QString::number(items.size() - statusSectionLimit)
                     + QStringLiteral(" more"));
}

} // namespace duzudevi
