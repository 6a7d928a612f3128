/*
 * Turns a snapshot of the workspace and its steps into the actions of the window's menu bar. It
 * reads no live state: make() copies what it needs, and an action that does not apply now is left
 * unset.
 */
#include "Screens/Workspace/WorkspaceCommandActions.h"

#include "Core/Workspace/RuntimeToggle.h"

namespace vosk::WorkspaceCommandActions {

namespace {

// A step the workspace did not supply comes back as an empty function.
std::function<void()> runtimeToggleAction(RuntimeToggle::Step step, const Steps& steps)
{
    switch (step) {
    case RuntimeToggle::Step::closeSimulator:
        return steps.closeSimulator;
    case RuntimeToggle::Step::hideBrowser:
        return steps.hideBrowser;
    case RuntimeToggle::Step::showBrowser:
        break;
    }
    return steps.showBrowser;
}

} // namespace

ChatCommandActions make(const Snapshot& snapshot, const Steps& steps,
                        const WorkspaceRunTargets::HasRecordedType& hasRecordedType)
{
    ChatCommandActions actions;
    actions.sceneID = snapshot.sceneID;
    actions.chatID = snapshot.chatID;
    for (const ScopedRepository& repository : WorkspaceRunTargets::candidates(snapshot.reached, snapshot.runnable)) {
        // The action may be called after the snapshot and steps are gone, so it holds its own
        // copies of the function and the repository.
        const auto run = steps.runRepository;
        actions.runTargets.append({repository.key, WorkspaceRunTargets::title(repository, hasRecordedType(repository)),
                                   [run, repository] {
                                       if (run)
                                           run(repository);
                                   }});
    }
    // Running and pausing exclude each other: while a turn is processed canRun is false and pause
    // is set.
    actions.canRun = !snapshot.isProcessing;
    if (snapshot.isProcessing)
        actions.pause = steps.pause;
    if (snapshot.hasProject) {
        actions.showChat = steps.showChat;
        actions.showFiles = steps.showFiles;
    }
    const RuntimeToggle::Step toggle = RuntimeToggle::step(snapshot.showsSimulator, snapshot.isBrowserPresented);
    actions.toggleRuntime = runtimeToggleAction(toggle, steps);
    actions.runtimeTitle = RuntimeToggle::title(toggle);
    return actions;
}

} // namespace vosk::WorkspaceCommandActions
