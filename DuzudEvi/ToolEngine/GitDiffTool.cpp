// git_diff: unstaged, staged or against a revision, as diffstat and patch.
#include "ToolEngine/VidivToolManager.h"

#include "Git/GitManagerFrame.h"
#include "Git/LibGit2RepositoryDiff.h"
#include "Json/UntypedJson.h"
#include "ToolEngine/GitToolInputError.h"

namespace duzudevi {

namespace {

// Staged is tested first, but the order never decides anything: gitDiff has already refused staged
// together with a base.
GitDiffTarget gitDiffTarget(bool staged, const std::optional<QString>& base)
{
    if (staged)
        return GitDiffTarget::staged();
    if (base)
        return GitDiffTarget::revision(*base);
    return GitDiffTarget::unstaged();
}

// Words an empty diff by what was compared, so that the reader learns which other comparison might
// show something.
QString noDifferencesText(const GitDiffTarget& target)
{
    switch (target.kind) {
    case GitDiffTarget::Kind::staged:
        return QStringLiteral("Nothing is staged.");
    case GitDiffTarget::Kind::revision:
        return QStringLiteral("No differences between the working tree and ") + target.revisionText
            + QStringLiteral(".");
    case GitDiffTarget::Kind::unstaged:
        break;
    }
    return QStringLiteral(
        "No unstaged changes. Staged changes need staged: true, and untracked files are listed by git_status.");
}

} // namespace

// Settles what to compare, reads the diff through GitManager::perform, then answers with stat and
// patch. The parameters are checked first, so a bad combination throws before the repository is
// read.
QCoro::Task<QString> VidivToolManager::gitDiff(Json parameters, QString repository)
{
    const bool staged = gitFlagParameter(UntypedJson::member(parameters, "staged"));
    const std::optional<QString> base = trimmedGitParameter(UntypedJson::member(parameters, "base"));
    if (staged && base)
        throw GitToolInputError(QStringLiteral("Pass either staged or base, not both."));
    const QStringList paths = repositoryPaths(UntypedJson::member(parameters, "paths"), repository);
    const GitDiffTarget target = gitDiffTarget(staged, base);

    // The closure copies what it needs, so it holds no references to this coroutine's variables.
    auto readDiff = [repository, target, paths]() { return LibGit2Repository::diff(repository, target, paths); };
    const GitDiff diff = co_await GitManager::perform(repository, false, std::move(readDiff));
    // An empty diff gets a sentence of its own, since a bare empty stat would not say which
    // comparison was made.
    if (diff.filesChanged == 0)
        co_return noDifferencesText(target);
    // The stat goes before the patch because the hint for shortened output refers to "the stat
    // above".
    co_return truncatedOutput(diff.stat + QStringLiteral("\n") + diff.patch,
                              QStringLiteral("the stat above lists every changed file; pass paths to see some of "
                                             "them in full"));
}

} // namespace duzudevi
