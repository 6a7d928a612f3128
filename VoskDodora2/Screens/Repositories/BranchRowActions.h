#pragma once

#include "Core/Repositories/BranchActivity.h"
#include "Core/Repositories/LocalBranch.h"

#include <QString>

#include <optional>
#include <vector>

namespace vosk {

// The actions a branch row of the branches sheet offers, their words, and
// when each is shown running.
namespace BranchRowActions {

// In the order the current branch lists them.
enum class Action { publish, pull, push };

QString title(Action action);

// None without a remote; publish alone without an upstream; else pull when
// behind, then push when ahead.
std::vector<Action> currentBranchActions(const LocalBranch& branch, const std::optional<QString>& remote);
// None without a remote; publish without an upstream; push when ahead. A
// branch not checked out is never pulled.
std::optional<Action> otherBranchAction(const LocalBranch& branch, const std::optional<QString>& remote);
// "Not on origin yet", "1 commit to pull", "3 commits to push".
QString detail(Action action, const LocalBranch& branch, const std::optional<QString>& remote);
// Publish and push run for the branch named; a pull for whichever branch.
bool isRunning(Action action, const QString& branch, const std::optional<BranchActivity>& activity);
// The remote branch row shows progress while its local branch is switched to.
bool isSwitchingTo(const QString& localName, const std::optional<BranchActivity>& activity);

// "On origin", or "On the remote" while none is known.
QString remoteSectionHeader(const std::optional<QString>& remote);

} // namespace BranchRowActions

} // namespace vosk
