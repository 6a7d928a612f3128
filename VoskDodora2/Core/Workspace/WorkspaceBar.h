#pragma once

#include <array>

namespace vosk {

// The bars above the workspace's composer, in the order they stand from
// top to bottom: the access request sits nearest to the composer.
enum class WorkspaceBar {
    allowanceUsedUp,
    modelLimitSwitch,
    appAccountSignIn,
    gitHubSignIn,
    integrationSignIn,
    missingAPIKeys,
    localRun,
    uncommittedChanges,
    roadmapStatus,
    installLink,
    integrationQuestion,
    integrationOffer,
    accessRequest,
};

inline constexpr std::array<WorkspaceBar, 13> workspaceBarOrder{
    WorkspaceBar::allowanceUsedUp,     WorkspaceBar::modelLimitSwitch, WorkspaceBar::appAccountSignIn,
    WorkspaceBar::gitHubSignIn,        WorkspaceBar::integrationSignIn, WorkspaceBar::missingAPIKeys,
    WorkspaceBar::localRun,            WorkspaceBar::uncommittedChanges, WorkspaceBar::roadmapStatus,
    WorkspaceBar::installLink,         WorkspaceBar::integrationQuestion, WorkspaceBar::integrationOffer,
    WorkspaceBar::accessRequest,
};

} // namespace vosk
