// How a merge ended, as git_merge and git_pull both report it.
#include "VidivToolManager/VidivToolManager.h"

namespace duzudevi {

namespace {

// With from "a1b2", to "c3d4" and source "topic", the first line reads "Fast-forward a1b2..c3d4 to
// topic" and the stat follows. An absent from shows as "(no commits)".
QString fastForwardText(const GitMergeResult::FastForward& fastForward, const QString& source)
{
    return QStringLiteral("Fast-forward ") + fastForward.from.value_or(QStringLiteral("(no commits)"))
        + QStringLiteral("..") + fastForward.to + QStringLiteral(" to ") + source + QStringLiteral("\n")
        + fastForward.stat;
}

// Gives a line such as "Merged topic in c3d4 Fix parser", made of the source, short hash and
// commit summary, and then the stat.
QString mergedText(const GitMergeResult::Merged& merged, const QString& source)
{
    return QStringLiteral("Merged ") + source + QStringLiteral(" in ") + merged.commit.shortSHA + QStringLiteral(" ")
        + merged.commit.summary + QStringLiteral("\n") + merged.stat;
}

// The conflicted paths, and how to finish or back out.
QString conflictsText(const GitMergeResult::Conflicts& conflicts, const QString& source)
{
    QStringList lines{QStringLiteral("Merging ") + source + QStringLiteral(" stopped on conflicts in:")};
    for (const QString& path : conflicts.paths)
        lines.append(QStringLiteral("  ") + path);
    lines.append(QStringLiteral("Resolve every <<<<<<< / ======= / >>>>>>> section in them with modify_file, then "
                                "call git_commit without paths to conclude the merge, or git_merge with abort: true "
                                "to go back."));
    // Joining puts line feeds only between the lines, so the text ends without one.
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Chooses the text by the alternative that outcome holds; source appears in every form.
QString VidivToolManager::mergeSummary(const GitMergeResult& result, const QString& source)
{
    if (const auto* fastForward = std::get_if<GitMergeResult::FastForward>(&result.outcome))
        return fastForwardText(*fastForward, source);
    if (const auto* merged = std::get_if<GitMergeResult::Merged>(&result.outcome))
        return mergedText(*merged, source);
    if (const auto* conflicts = std::get_if<GitMergeResult::Conflicts>(&result.outcome))
        return conflictsText(*conflicts, source);
    // Any outcome other than the three above ends here, so a new alternative needs its own branch
    // before this line or it will be reported as up to date.
    return QStringLiteral("Already up to date with ") + source + QStringLiteral(".");
}

} // namespace duzudevi
