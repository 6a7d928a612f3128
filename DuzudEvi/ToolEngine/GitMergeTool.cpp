// git_merge: merges a revision into the current branch, or backs out of a
// merge that stopped on conflicts. A conflicted merge is an answer, not a
// failure: the model resolves it next.
#include "ToolEngine/VidivToolManager.h"

#include "Git/GitManagerChanges.h"
#include "Json/UntypedJson.h"
#include "ToolEngine/GitToolInputError.h"

namespace duzudevi {

namespace {

// An empty `from` means the branch had no commit to start at, so the range then reads "(no
// commits)..<to>" and the stat begins on the next line.
QString fastForwardText(const GitMergeResult::FastForward& moved, const QString& source)
{
    return QStringLiteral("Fast-forward ") + moved.from.value_or(QStringLiteral("(no commits)")) + QStringLiteral("..")
        + moved.to + QStringLiteral(" to ") + source + QStringLiteral("\n") + moved.stat;
}

QString mergedText(const GitMergeResult::Merged& merged, const QString& source)
{
    return QStringLiteral("Merged ") + source + QStringLiteral(" in ") + merged.commit.shortSHA + QStringLiteral(" ")
        + merged.commit.summary + QStringLiteral("\n") + merged.stat;
}

// The closing sentence tells the model which calls lead out of the merge, so it has to stay in
// step with the arguments gitMerge accepts.
QString conflictsText(const GitMergeResult::Conflicts& conflicts, const QString& source)
{
    QStringList indented;
    for (const QString& path : conflicts.paths)
        indented.append(QStringLiteral("  ") + path);
    return QStringLiteral("Merging ") + source + QStringLiteral(" stopped on conflicts in:\n")
        + indented.join(QLatin1Char('\n')) + QStringLiteral("\n")
        + QStringLiteral("Resolve every <<<<<<< / ======= / >>>>>>> section in them with modify_file, then call "
                         "git_commit without paths to conclude the merge, or git_merge with abort: true to go back.");
}

QCoro::Task<QString> abortedMerge(QString repository)
{
    co_await GitManager::abortMerge(repository);
    co_return QStringLiteral("Merge aborted; tracked files are back at HEAD.");
}

} // namespace

QCoro::Task<QString> VidivToolManager::gitMerge(Json parameters, QString repository)
{
    // The abort flag is read first, so with abort: true a revision is ignored. Only a JSON boolean
    // counts: the string "true" falls through to the merge and still needs a revision.
    if (gitFlagParameter(UntypedJson::member(parameters, "abort")))
        co_return co_await abortedMerge(repository);
    // An absent, non-string or blank revision comes back as nullopt and is refused before the
    // repository is touched.
    const std::optional<QString> revision = trimmedGitParameter(UntypedJson::member(parameters, "revision"));
    if (!revision)
        throw GitToolInputError(QStringLiteral("Missing required parameter: revision (or abort: true)"));
    const GitMergeResult result = co_await GitManager::merge(repository, *revision);
    co_return mergeSummary(result, *revision);
}

// Also used by gitPull, so both tools word a merge alike. The alternatives of the outcome are
// tried in turn and whatever remains is reported as up to date; a new alternative therefore needs
// its own branch here, or it would be announced as nothing to merge.
QString VidivToolManager::mergeSummary(const GitMergeResult& result, const QString& source)
{
    if (const auto* moved = std::get_if<GitMergeResult::FastForward>(&result.outcome))
        return fastForwardText(*moved, source);
    if (const auto* merged = std::get_if<GitMergeResult::Merged>(&result.outcome))
        return mergedText(*merged, source);
    if (const auto* conflicts = std::get_if<GitMergeResult::Conflicts>(&result.outcome))
        return conflictsText(*conflicts, source);
    return QStringLiteral("Already up to date with ") + source + QStringLiteral(".");
}

} // namespace duzudevi
