/*
 * Decides from a branch's upstream, its ahead and behind counts and the remote which actions a row
 * offers, how they are worded and which one is running. The functions keep no state, so the same
 * input gives the same answer. An empty activity means that nothing runs.
 */
#include "Screens/Repositories/BranchRowActions.h"

#include <QCoreApplication>

namespace vosk::BranchRowActions {

namespace {

QString tr(const char* text)
{
    // Texts are looked up under the context "BranchesSheet", so their translations have to be
    // filed there.
    return QCoreApplication::translate("BranchesSheet", text);
}

QString remoteName(const std::optional<QString>& remote)
{
    return remote ? *remote : tr("the remote");
}

// The count fills %1 first, then the plural ending and the direction go in together. A count of 1
// gives "1 commit to pull", while 0 and 3 give "0 commits to pull" and "3 commits to pull".
QString commitCount(qint64 count, const char* direction)
{
    return QStringLiteral("%1 commit%2 %3").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"), QLatin1String(direction));
}

// Checks that there is an activity before reading its kind. Callers rely on this when they read
// activity->branch after the &&.
bool isActivity(const std::optional<BranchActivity>& activity, BranchActivity::Kind kind)
{
    return activity && activity->kind == kind;
}

} // namespace

QString title(Action action)
{
    switch (action) {
    case Action::publish:
        return tr("Publish");
    case Action::pull:
        return tr("Pull");
    case Action::push:
        return tr("Push");
    }
    // Reached only by a value outside the enumeration, since each action returns above.
    return {};
}

std::vector<Action> currentBranchActions(const LocalBranch& branch, const std::optional<QString>& remote)
{
    if (!remote)
        return {};
    // Without an upstream the ahead and behind counts are not looked at.
    if (!branch.upstream)
        return {Action::publish};
    // Both can apply: 3 behind and 1 ahead gives pull, then push. A level branch gives an empty
    // list.
    std::vector<Action> actions;
    if (branch.behind >= 1)
        actions.push_back(Action::pull);
    if (branch.ahead >= 1)
        actions.push_back(Action::push);
    return actions;
}

std::optional<Action> otherBranchAction(const LocalBranch& branch, const std::optional<QString>& remote)
{
    if (!remote)
        return std::nullopt;
    if (!branch.upstream)
        return Action::publish;
    // With room for one action, a branch 2 ahead and 5 behind offers push, and one that is only
    // behind offers nothing.
    if (branch.ahead >= 1)
        return Action::push;
    return std::nullopt;
}

QString detail(Action action, const LocalBranch& branch, const std::optional<QString>& remote)
{
    switch (action) {
    case Action::publish:
        return tr("Not on ") + remoteName(remote) + tr(" yet");
    case Action::pull:
        return commitCount(branch.behind, "to pull");
    case Action::push:
        return commitCount(branch.ahead, "to push");
    }
    return {};
}

bool isRunning(Action action, const QString& branch, const std::optional<BranchActivity>& activity)
{
    switch (action) {
    case Action::publish:
        return isActivity(activity, BranchActivity::Kind::publishing) && activity->branch == branch;
    case Action::pull:
        return isActivity(activity, BranchActivity::Kind::pulling);
    case Action::push:
        return isActivity(activity, BranchActivity::Kind::pushing) && activity->branch == branch;
    }
    return false;
}

// Expects the local name; a remote branch's name has to be shortened by the caller before it can
// match.
bool isSwitchingTo(const QString& localName, const std::optional<BranchActivity>& activity)
{
    return isActivity(activity, BranchActivity::Kind::switching) && activity->branch == localName;
}

QString remoteSectionHeader(const std::optional<QString>& remote)
{
    return tr("On ") + remoteName(remote);
}

} // namespace vosk::BranchRowActions
