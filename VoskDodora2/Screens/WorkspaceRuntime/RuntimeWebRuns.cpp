/*
 * Hangs the three web run and preview entry points on a workspace's pieces and routes each to that
 * workspace's own WorkspaceWebRuns, which the first call creates. Prompts a run wants sent go
 * through the chat's view model, and the outcome is passed on to the workspace's afterSend step.
 * Requests to hide the simulator or bring up the browser go back to the view.
 */
#include "Screens/WorkspaceRuntime/RuntimeWebRuns.h"

#include "Core/ChatSession/ChatViewModel.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Core/WorkspaceRuntime/WorkspaceWebRuns.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspaceCommands.h"
#include "Screens/Workspace/WorkspacePieces.h"

#include <QPointer>

namespace vosk::RuntimeWebRuns {

namespace {

// The prompt goes as the workspace's own, and one the chat refuses goes
// back into the composer.
std::function<void(const QString&)> runRequestSender(ProjectWorkspaceView& workspace)
{
    // The chat is held weakly, so this sender does not keep it alive; a prompt that comes after
    // the chat is gone is dropped, and afterSend is not called for it.
    return [model = std::weak_ptr<ChatViewModel>(workspace.chatViewModel()),
            afterSend = WorkspaceCommands::afterSendIn(workspace)](const QString& prompt) {
        const std::shared_ptr<ChatViewModel> chat = model.lock();
        if (!chat)
            return;
        chat->sendPrompt(prompt, {}, PromptOrigin::runRequest,
                         [afterSend, prompt](bool sent) { afterSend(sent, prompt); });
    };
}

WorkspaceWebRuns::Hooks hooksFor(ProjectWorkspaceView& workspace)
{
    // The pointer turns null once the view is destroyed, so a hook that is called later does
    // nothing.
    QPointer<ProjectWorkspaceView> owner(&workspace);
    WorkspaceWebRuns::Hooks hooks;
    hooks.hideSimulator = [owner] {
        if (owner)
            owner->hideSimulator();
    };
    hooks.presentBrowser = [owner] {
        if (owner)
            owner->setBrowserPresented(true, QStringLiteral("run"));
    };
    return hooks;
}

} // namespace

WorkspaceWebRuns& webRuns(ProjectWorkspaceView& workspace)
{
    // The view's child list serves as the cache: the object made below gets the view as its
    // parent, so the next call finds it here. Only direct children count, so one that belongs to a
    // nested widget is not taken.
    if (auto* made = workspace.findChild<WorkspaceWebRuns*>(QString(), Qt::FindDirectChildrenOnly))
        return *made;
    WorkspaceState& state = workspace.state();
    return *new WorkspaceWebRuns(state, WorkspaceWebRuns::Services::application(state, runRequestSender(workspace)),
                                 hooksFor(workspace), &workspace);
}

void install(WorkspacePieces& pieces)
{
    pieces.runtime.startWebRun = [](ProjectWorkspaceView& workspace, const WebRunTarget& target) {
        webRuns(workspace).startWebRun(target);
    };
    pieces.runtime.showWebPage = [](ProjectWorkspaceView& workspace, RepoType type) {
        webRuns(workspace).showWebPage(type);
    };
    pieces.runtime.openPreviewPage = [](ProjectWorkspaceView& workspace, const PendingPreviewOpen& open) {
        webRuns(workspace).openSignedPreview(open);
    };
}

} // namespace vosk::RuntimeWebRuns
