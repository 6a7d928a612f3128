#pragma once

#include "Screens/Workspace/WorkspaceBarStack.h"

#include "Core/Roadmap/ProjectRoadmapModel.h"
#include "Core/Simulators/RemoteRunAvailability.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace vosk {

class APIKeysState;
class RunningChats;
class ProjectWorkspaceView;
class UncommittedChangesState;
class WorkspaceState;

// The workspace's bar stack kept in step with the workspace: its inputs
// read from the state and the stores the screen owns, its buttons setting
// the state's sheet bindings, and the hooks other parts of the screen fill.
namespace WorkspaceBarWiring {

// What the screen reads beside the state; each may be empty.
struct Sources {
    QPointer<UncommittedChangesState> changes = {};
    QPointer<APIKeysState> keys = {};
    // Whether the agent works on the project's branch; none: the state's own test.
    std::function<bool()> isBranchLocked = {};
    // Whose running chats the branch lock follows.
    QPointer<RunningChats> chatSessions = {};
    std::function<bool()> hasRoadmapToShow = {};
    // Whose roadmap the status bar follows.
    QPointer<ProjectRoadmapModel> roadmap = {};
    // The chat's install link and, over the integration services, its sign-in, question and offer.
    std::function<std::optional<WorkspaceIntegration>()> integrationNeedingSignIn = {};
    std::function<std::optional<QString>()> installLinkChat = {};
    std::function<std::optional<QString>()> integrationQuestionID = {};
    std::function<std::optional<QString>()> integrationOfferID = {};
    // Whether the chat's app can run on a remote simulator now, or what it lacks.
    std::function<RemoteRunOffer()> remoteRunOffer = {};
    // Whose changes the remote run's offer follows.
    QPointer<RemoteRunAvailability> remoteRuns = {};
};

// What other parts of the screen do for the bars; each may be empty.
struct Hooks {
    // Beside the chat: the changes column, closing a runtime and the roadmap column first.
    std::function<void()> showChangesColumn;
    // After the accounts sheet's binding is set, with where it was opened from.
    std::function<void(const QString& entryPoint)> accountsSheetOpened;
    std::function<void(const WorkspaceIntegration& integration)> enterIntegrationKey;
    std::function<void(const QString& questionID)> answerQuestion;
    std::function<void()> terminateIOSDownload;
    std::function<void(const XcodeProblem& problem)> fixSetup;
    // The chat's app on a remote simulator, from the Run bar.
    std::function<void()> runRemotely;
    // The screen's after-send handler (a refused prompt goes back into the composer).
    std::function<void(bool sent, const QString& text)> afterSend;
};

WorkspaceBarStack::Inputs inputs(const WorkspaceState& state, const Sources& sources);

// The sign-in card opens the accounts sheet, the keys bar the keys sheet,
// the changes bar the commit sheet when the chat stands alone, and the
// stack's height becomes the state's composer accessories height.
WorkspaceBarStack::Actions actions(WorkspaceState& state, Hooks hooks);

// The chat's bar stack, following from now on the state's one change
// signal and the changes of the screen's stores, and keeping the composer
// it stands in from growing over it. The state and the stores outlive the
// stack.
WorkspaceBarStack* make(ChatViewModel& viewModel, WorkspaceState& state, Sources sources, Hooks hooks,
                        WorkspaceBarStack::Views views = {},
                        WorkspaceBarStack::Stores stores = WorkspaceBarStack::Stores::shared(),
                        DeferredWork::Schedule schedule = {});

// The workspace's piece: the chat's bar stack over the workspace's state and
// stores, with a GitHub sign-in sheet of its own. Committing beside the
// chat closes a shown runtime ("dismissed") and the roadmap column and
// opens the changes column. With the workspace's integration services, the
// sign-in bar's Enter Key opens the key sheet and the offer bar adds.
ComposerAccessoryStack* accessoryStack(ProjectWorkspaceView& workspace, ChatViewModel& viewModel);

} // namespace WorkspaceBarWiring

} // namespace vosk
