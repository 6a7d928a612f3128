// git_branch: lists, creates, switches and deletes branches.
#include "ToolEngine/VidivToolManager.h"

#include "Git/GitManagerChanges.h"
#include "Git/GitManagerReads.h"
#include "Json/UntypedJson.h"
#include "ToolEngine/GitToolInputError.h"

namespace duzudevi {

namespace {

// Throws when action is absent or not a string. The text itself is not judged here: gitBranch
// tests for "list" and branchName turns down unknown words.
QString branchAction(const Json& parameters)
{
    const Json* value = UntypedJson::member(parameters, "action");
    if (!value || !value->is_string())
        throw GitToolInputError(QStringLiteral("Missing required parameter: action (list, create, switch or delete)"));
    return UntypedJson::text(*value);
}

// The branch an action that is not "list" works on; the action is checked first.
QString branchName(const QString& action, const std::optional<QString>& name)
{
    // "list" is left out because gitBranch has already answered it before calling this.
    static const QStringList namedActions{QStringLiteral("create"), QStringLiteral("switch"), QStringLiteral("delete")};
    if (!namedActions.contains(action))
        throw GitToolInputError(QStringLiteral("Unknown action '") + action
                                + QStringLiteral("'. Use list, create, switch or delete."));
    if (!name)
        throw GitToolInputError(action + QStringLiteral(" needs a branch name."));
    return *name;
}

// Local branches come first and remote-tracking ones follow under their own heading, each group in
// the order received. The heading is left out when there are no remote branches.
QString branchListText(const std::vector<GitBranch>& branches)
{
    if (branches.empty())
        return QStringLiteral("No branches yet: the first commit creates the current one.");
    QStringList lines;
    QStringList remoteLines;
    for (const GitBranch& branch : branches)
        (branch.isRemote ? remoteLines : lines).append(VidivToolManager::branchLine(branch));
    if (!remoteLines.isEmpty())
        lines << QStringLiteral("Remote-tracking:") << remoteLines;
    return lines.join(QLatin1Char('\n'));
}

// The coroutines here take their arguments by value, so the frame owns them while it is suspended.
QCoro::Task<QString> listedBranches(QString repository)
{
    const std::vector<GitBranch> branches = co_await GitManager::branches(repository);
    co_return branchListText(branches);
}

// Uncommitted changes come along to the new branch, as with git checkout -b.
QCoro::Task<QString> createdBranch(QString repository, QString name, std::optional<QString> startPoint)
{
    co_await GitManager::createBranchLeavingChanges(repository, name, startPoint, false);
    co_return QStringLiteral("Switched to a new branch '") + name + QStringLiteral("'.");
}

// The answer is worded only after the awaited deletion returns; an exception from it passes
// through to the caller.
QCoro::Task<QString> deletedBranch(QString repository, QString name, bool force)
{
    co_await GitManager::deleteBranch(repository, name, force);
    co_return QStringLiteral("Deleted branch '") + name + QStringLiteral("'.");
}

} // namespace

// Checks the action, then runs one Git operation for it. Listing returns before a name is
// demanded, so it works without one. The parameters start_point and force are read only for create
// and delete, so a stray one on another action is ignored.
QCoro::Task<QString> VidivToolManager::gitBranch(Json parameters, QString repository)
{
    const QString action = branchAction(parameters);
    const std::optional<QString> name = trimmedGitParameter(UntypedJson::member(parameters, "name"));
    if (action == QStringLiteral("list"))
        co_return co_await listedBranches(repository);
    const QString branch = branchName(action, name);
    if (action == QStringLiteral("create")) {
        const std::optional<QString> startPoint = trimmedGitParameter(UntypedJson::member(parameters, "start_point"));
        co_return co_await createdBranch(repository, branch, startPoint);
    }
    // The text from switchBranch is the whole answer, unlike create and delete, which are worded
    // in this file.
    if (action == QStringLiteral("switch"))
        co_return co_await GitManager::switchBranch(repository, branch);
    // Only delete can remain here, since branchName has thrown for any word outside its three.
    const bool force = gitFlagParameter(UntypedJson::member(parameters, "force"));
    co_return co_await deletedBranch(repository, branch, force);
}

// The current branch reads "* main  1a2b3c4 Fix typo"; others start with a space in place of the
// star, so the names line up. A missing hash or summary is left out without a stray space between
// them.
QString VidivToolManager::branchLine(const GitBranch& branch)
{
    QStringList tip;
    if (branch.shortSHA)
        tip.append(*branch.shortSHA);
    if (branch.summary)
        tip.append(*branch.summary);
    const QString marker = branch.isHead ? QStringLiteral("*") : QStringLiteral(" ");
    return marker + QStringLiteral(" ") + branch.name + QStringLiteral("  ") + tip.join(QLatin1Char(' '));
}

} // namespace duzudevi
