#pragma once

#include <QtGlobal>

namespace vosk {

// What the workspace's bars are decided from, read at one moment from the
// workspace's state and the stores it watches.
struct WorkspaceBarSnapshot {
    // Where the chat stands.
    bool isSideBySide = false;
    bool showSimulator = false;
    bool isBrowserOverlayPresented = false;
    bool isKeyboardVisible = false;

    // The whole daily allowance is spent (a balance with a daily allowance and no sips left).
    bool isAllowanceUsedUp = false;
    // The model-limit slot has a bar of its own to show.
    bool hasModelLimitBar = false;
    bool requiresVoskSignIn = false;
    bool requiresGitHubSignIn = false;
    // An integration of the project waits for the person to sign in.
    bool hasIntegrationNeedingSignIn = false;
    qint64 missingKeyCount = 0;
    bool hasRunBar = false;
    // Changed files over all of the project's repositories.
    qint64 changedFileCount = 0;
    bool hasRoadmapToShow = false;
    bool hasInstallLink = false;
    bool hasIntegrationQuestion = false;
    bool hasIntegrationOffer = false;
    bool hasAccessRequest = false;

    bool operator==(const WorkspaceBarSnapshot&) const = default;
};

} // namespace vosk
