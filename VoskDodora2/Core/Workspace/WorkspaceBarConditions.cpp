/*
 * Decides from one snapshot, keeping no state, which bars stand above the composer. holds answers
 * from the bar's own facts, hasRoom from what covers the chat, and isShown joins the two with the
 * keyboard. The model-limit slot is the exception: holds and isShown answer true for it whatever
 * the snapshot says, so shownBars and hasComposerAccessories test hasModelLimitBar themselves.
 */
#include "Core/Workspace/WorkspaceBarConditions.h"

namespace vosk::WorkspaceBarConditions {

bool hasRoom(bool isSideBySide, bool showSimulator, bool isBrowserOverlayPresented)
{
    return isSideBySide || (!showSimulator && !isBrowserOverlayPresented);
}

bool hasRoom(const WorkspaceBarSnapshot& snapshot)
{
    return hasRoom(snapshot.isSideBySide, snapshot.showSimulator, snapshot.isBrowserOverlayPresented);
}

bool ignoresKeyboard(WorkspaceBar bar)
{
    return bar == WorkspaceBar::integrationQuestion || bar == WorkspaceBar::integrationOffer
        || bar == WorkspaceBar::accessRequest;
}

bool holds(WorkspaceBar bar, const WorkspaceBarSnapshot& snapshot)
{
    switch (bar) {
    case WorkspaceBar::allowanceUsedUp:
        return snapshot.isAllowanceUsedUp;
    case WorkspaceBar::modelLimitSwitch:
        return true;
    case WorkspaceBar::appAccountSignIn:
        return snapshot.requiresVoskSignIn;
    case WorkspaceBar::gitHubSignIn:
        return snapshot.requiresGitHubSignIn;
    case WorkspaceBar::integrationSignIn:
        return snapshot.hasIntegrationNeedingSignIn;
    case WorkspaceBar::missingAPIKeys:
        return snapshot.missingKeyCount >= 1;
    case WorkspaceBar::localRun:
        return snapshot.hasRunBar;
    case WorkspaceBar::uncommittedChanges:
        return snapshot.changedFileCount >= 1;
    case WorkspaceBar::roadmapStatus:
        return snapshot.hasRoadmapToShow;
    case WorkspaceBar::installLink:
        return snapshot.hasInstallLink;
    case WorkspaceBar::integrationQuestion:
        return snapshot.hasIntegrationQuestion;
    case WorkspaceBar::integrationOffer:
        return snapshot.hasIntegrationOffer;
    case WorkspaceBar::accessRequest:
        return snapshot.hasAccessRequest;
    }
    // Reached only by a value outside the cases above. With no default label, compilers can warn
    // when a new bar has no case.
    return false;
}

bool isShown(WorkspaceBar bar, const WorkspaceBarSnapshot& snapshot)
{
    // Returns before room and keyboard are looked at, so true means only that the slot exists;
    // isModelLimitSwitchHidden tells whether it is collapsed.
    if (bar == WorkspaceBar::modelLimitSwitch)
        return true;
    return holds(bar, snapshot) && hasRoom(snapshot) && (ignoresKeyboard(bar) || !snapshot.isKeyboardVisible);
}

bool isModelLimitSwitchHidden(const WorkspaceBarSnapshot& snapshot)
{
    return !hasRoom(snapshot) || snapshot.isKeyboardVisible;
}

QList<WorkspaceBar> shownBars(const WorkspaceBarSnapshot& snapshot)
{
    QList<WorkspaceBar> shown;
    for (const WorkspaceBar bar : workspaceBarOrder) {
        // isShown alone would list the model-limit bar at all times, so its own flag and its
        // collapse are tested here instead.
        const bool hasBar = bar == WorkspaceBar::modelLimitSwitch
            ? snapshot.hasModelLimitBar && !isModelLimitSwitchHidden(snapshot)
            : isShown(bar, snapshot);
        if (hasBar)
            shown.append(bar);
    }
    return shown;
}

bool hasComposerAccessories(const WorkspaceBarSnapshot& snapshot)
{
    if (!hasRoom(snapshot))
        return false;
    for (const WorkspaceBar bar : workspaceBarOrder) {
        // The keyboard is left out here: with changedFileCount at 2 and the keyboard up, shownBars
        // drops uncommittedChanges while this still finds it, so the answer does not flip as the
        // keyboard comes and goes.
        const bool hasBar = bar == WorkspaceBar::modelLimitSwitch ? snapshot.hasModelLimitBar : holds(bar, snapshot);
        if (hasBar)
            return true;
    }
    return false;
}

} // namespace vosk::WorkspaceBarConditions
