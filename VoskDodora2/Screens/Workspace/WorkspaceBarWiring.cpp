/*
 * Builds the bars that accompany a chat's composer and keeps them in step with the workspace.
 * accessoryStack() gathers readers, callbacks and views, and make() turns them into a
 * WorkspaceBarStack and connects the change signals. Data goes one way as a whole: on a signal,
 * inputs() reads the state and stores afresh and hands the stack a new set of values. Control
 * comes back through actions(), which sets sheet flags on the state or calls a hook. The readers
 * and callbacks must be complete before make() takes them over, while the wirings that follow a
 * store need the finished stack and come after it.
 */
#include "Screens/Workspace/WorkspaceBarWiring.h"

#include "Core/ApiKeys/APIKeysState.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Core/LocalRuns/LocalIOSRuns.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/Roadmap/ProjectRoadmapModel.h"
#include "Core/Simulators/RemoteRunAvailability.h"
#include "Core/Workspace/RunBarStopTarget.h"
#include "Core/Repositories/UncommittedChangesState.h"
#include "Core/RunningChats/RunningChats.h"
#include "Core/Workspace/WorkspaceColumns.h"
#include "Core/Workspace/WorkspaceRoadmap.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Core/Integrations/Calls/IntegrationServices.h"
#include "Core/Integrations/Offers/IntegrationOfferStore.h"
#include "Core/Integrations/Offers/IntegrationQuestionStore.h"
#include "Screens/Integrations/IntegrationOfferAddition.h"
#include "Core/Approvals/InstallLinkStore.h"
#include "Screens/Workspace/InstallLinkWiring.h"
#include "Screens/Workspace/IntegrationOfferWiring.h"
#include "Screens/Workspace/IntegrationQuestionWiring.h"
#include "Screens/Workspace/IntegrationSignInWiring.h"
#include "Screens/SignIn/WebSignInSheet.h"
#include "Screens/SignIn/WebSignInSheetSession.h"
#include "Screens/Transcript/ComposerAccessoryStack.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspaceCommands.h"
#include "Screens/Workspace/WorkspaceComposerHeightLimit.h"
#include "Screens/Workspace/WorkspaceRoadmapSurface.h"
#include "Screens/Workspace/WorkspaceRoadmapViews.h"
#include "Screens/Workspace/WorkspaceSheets.h"
// The presenter hands out its commit sheet, which it names only.
#include "Screens/Repositories/CommitChangesSheet.h"
#include "Screens/Repositories/UncommittedChangesBarPresenter.h"

namespace vosk::WorkspaceBarWiring {

namespace {

// An unset source is a normal case: it gives the fallback, or a value-initialised Value when none
// is passed, so an unset optional reader yields nullopt.
template <class Value>
Value ask(const std::function<Value()>& source, Value fallback = {})
{
    return source ? source() : fallback;
}

// The sign-in bar, whose Enter Key opens the integration's key sheet, and
// the offer bar, whose adds run in one addition of the workspace's.
void addIntegrationBars(ProjectWorkspaceView& workspace, const QString& chatID, IntegrationsModel& model,
                        Sources& sources, Hooks& hooks, WorkspaceBarStack::Views& views)
{
    // Sources, hooks and views are the caller's and are filled in place, so this has to run before
    // make() receives them; a reader set afterwards would not reach the copy that make() keeps.
    sources.integrationNeedingSignIn = IntegrationSignInWiring::integrationNeedingSignIn(model, workspace.state());
    views.integrationSignInBar = IntegrationSignInWiring::bar(model);
    QPointer<ProjectWorkspaceView> shown(&workspace);
    hooks.enterIntegrationKey = [shown](const WorkspaceIntegration& integration) {
        if (!shown)
            return;
        // The sheets are looked up when Enter Key is pressed, among the workspace's direct
        // children, so they need not exist yet when the bars are built; if there are none, the
        // press does nothing.
        if (auto* sheets = shown->findChild<WorkspaceSheets*>(QString(), Qt::FindDirectChildrenOnly))
            sheets->items().setIntegrationEnteringKey(IntegrationKeyRequest{integration.id});
    };
    IntegrationOfferStore& offers = IntegrationOfferStore::shared();
    sources.integrationOfferID = IntegrationOfferWiring::offerID(chatID, offers);
    // Adds outlive the bar and its sign-in page: both belong to the workspace.
    auto* addition = new IntegrationOfferAddition(model, offers, &workspace);
    QPointer<WebSignInSheet> signInSheet(new WebSignInSheet(duzudevi::systemBrowserOpener(), addition));
    IntegrationOfferBar::Services services;
    services.store = &offers;
    services.addition = addition;
    // A call makes a new session object around the same sheet. The sheet is held weakly, so the
    // capture turns null rather than dangling once the sheet is destroyed.
    services.webSession = [signInSheet] { return std::make_shared<WebSignInSheetSession>(signInSheet); };
    views.integrationOfferBar = IntegrationOfferWiring::bar(chatID, std::move(services));
}

// "Run Remotely" runs the repository of the chat's Run bar, in the chat's scope.
std::function<void()> runningRemotely(ProjectWorkspaceView& workspace)
{
    QPointer<ProjectWorkspaceView> shown(&workspace);
    // Chat, Run bar and repositories are read at the press, so the run goes by what the workspace
    // holds then, not by what it held when this function was made.
    return [shown] {
        if (!shown)
            return;
        const QString& chatID = shown->state().chatID();
        const std::optional<RunBar> bar = LocalRuns::shared().bar(chatID);
        // The bar carries a key, not a repository: the key is matched against the repositories the
        // workspace has reached. Without a bar, or without a match, nothing starts.
        const std::optional<ScopedRepository> repository =
            bar ? RunBarStopTarget::repository(shown->state().reachedRepositories(), bar->key) : std::nullopt;
        if (repository)
            shown->startRemoteSimulatorRun({ChatLookup::scope(chatID), *repository});
    };
}

} // namespace

WorkspaceBarStack::Inputs inputs(const WorkspaceState& state, const Sources& sources)
{
    WorkspaceBarStack::Inputs in;
    in.isSideBySide = state.isSideBySide();
    in.showSimulator = state.showSimulator();
    in.isBrowserOverlayPresented = state.isBrowserOverlayPresented();
    in.isKeyboardVisible = state.isKeyboardVisible();
    in.requiresVoskSignIn = state.requiresVoskSignIn();
    in.requiresGitHubSignIn = state.requiresGitHubSignIn();
    in.isGitHubSignInExpired = state.isGitHubSignInExpired();
    in.integrationNeedingSignIn = ask(sources.integrationNeedingSignIn);
    in.missingKeyCount = sources.keys ? sources.keys->missingKeyCount() : 0;
    // A set source replaces the state's own test instead of adding to it: if it returns false
    // while state.isBranchLocked() is true, the bars count as unlocked.
    const bool isLocked = sources.isBranchLocked ? sources.isBranchLocked() : state.isBranchLocked();
    if (sources.changes)
        in.changes = UncommittedChangesBarPresenter::valuesFor(*sources.changes, isLocked);
    else
        in.changes.isLocked = isLocked;
    in.hasRoadmapToShow = ask(sources.hasRoadmapToShow, false);
    in.installLinkChat = ask(sources.installLinkChat);
    in.integrationQuestionID = ask(sources.integrationQuestionID);
    in.integrationOfferID = ask(sources.integrationOfferID);
    in.reachedRepositories = state.reachedRepositories();
    // With no remote run source the offer is needsSignIn, named here so that ask() does not fall
    // back to a value-initialised offer.
    in.remoteRun = ask(sources.remoteRunOffer, RemoteRunOffer::needsSignIn);
    return in;
}

WorkspaceBarStack::Actions actions(WorkspaceState& state, Hooks hooks)
{
    QPointer<WorkspaceState> bound(&state);
    WorkspaceBarStack::Actions out;
    // The hook is copied into the closure and runs after the flag is set, so it finds the sheet
    // already marked as presented. It is called even when the state is gone, since the two checks
    // are independent.
    out.openAccountsSheet = [bound, opened = hooks.accountsSheetOpened](const QString& entryPoint) {
        if (bound)
            bound->setAccountsSheetPresented(true);
        if (opened)
            opened(entryPoint);
    };
    out.openKeysSheet = [bound] {
        if (bound)
            bound->setKeysSheetPresented(true);
    };
    out.presentCommitSheet = [bound] {
        if (bound)
            bound->setCommitSheetPresented(true);
    };
    out.heightChanged = [bound](double height) {
        if (bound)
            bound->setComposerAccessoriesHeight(height);
    };
    out.showChangesColumn = std::move(hooks.showChangesColumn);
    out.enterIntegrationKey = std::move(hooks.enterIntegrationKey);
    out.answerQuestion = std::move(hooks.answerQuestion);
    out.terminateIOSDownload = std::move(hooks.terminateIOSDownload);
    out.fixSetup = std::move(hooks.fixSetup);
    out.runRemotely = std::move(hooks.runRemotely);
    out.afterSend = std::move(hooks.afterSend);
    return out;
}

WorkspaceBarStack* make(ChatViewModel& viewModel, WorkspaceState& state, Sources sources, Hooks hooks,
                        WorkspaceBarStack::Views views, WorkspaceBarStack::Stores stores,
                        DeferredWork::Schedule schedule)
{
    auto* bars = new WorkspaceBarStack(viewModel, inputs(state, sources), actions(state, std::move(hooks)),
                                       std::move(views), std::move(stores), std::move(schedule));
    QPointer<WorkspaceState> bound(&state);
    // Captures a copy of the sources, because the parameter is gone once make() returns while the
    // signals go on. The raw bars pointer holds because bars is also the context object of the
    // connections: Qt drops them when it is destroyed.
    const auto follow = [bars, bound, sources] {
        if (bound)
            bars->setInputs(inputs(*bound, sources));
    };
    QObject::connect(&state, &WorkspaceState::changed, bars, follow);
    if (sources.changes) {
        QObject::connect(sources.changes, &UncommittedChangesState::summaryChanged, bars, follow);
        QObject::connect(sources.changes, &UncommittedChangesState::repositoryChangesChanged, bars, follow);
    }
    if (sources.keys)
        QObject::connect(sources.keys, &APIKeysState::appsChanged, bars, follow);
    // The set of running chats is not itself an input; its change prompts inputs() to ask again
    // whether the branch is locked.
    if (sources.chatSessions)
        QObject::connect(sources.chatSessions, &RunningChats::runningChatIDsChanged, bars, follow);
    if (sources.remoteRuns)
        QObject::connect(sources.remoteRuns, &RemoteRunAvailability::availabilityChanged, bars, follow);
    if (sources.roadmap) {
        QObject::connect(sources.roadmap, &ProjectRoadmapModel::roadmapChanged, bars, follow);
        QObject::connect(sources.roadmap, &ProjectRoadmapModel::probeChanged, bars, follow);
    }
    new WorkspaceComposerHeightLimit(*bars, state);
    return bars;
}

ComposerAccessoryStack* accessoryStack(ProjectWorkspaceView& workspace, ChatViewModel& viewModel)
{
    // isBranchLocked stays unset, so for this stack the lock is the state's own test.
    Sources sources;
    sources.changes = &workspace.changesState();
    sources.keys = &workspace.keysState();
    // A chat starting or ending its turn locks or frees the project's branch.
    sources.chatSessions = &RunningChats::shared();
    QPointer<ProjectWorkspaceView> shown(&workspace);
    WorkspaceRoadmap& roadmap = WorkspaceRoadmapSurface::of(workspace).roadmap();
    // Captured by reference, here and in the status bar's view below, so the roadmap has to
    // outlive the stack.
    sources.hasRoadmapToShow = [&roadmap] { return roadmap.hasRoadmapToShow(); };
    sources.roadmap = &WorkspaceRoadmapSurface::of(workspace).model();
    IntegrationQuestionStore& questions = IntegrationQuestionStore::shared();
    sources.integrationQuestionID = IntegrationQuestionWiring::questionID(viewModel.threadID(), questions);
    InstallLinkStore& links = InstallLinkStore::shared();
    sources.installLinkChat = InstallLinkWiring::linkedChat(viewModel.threadID(), links);
    RemoteRunAvailability& remoteRuns = RemoteRunAvailability::shared();
    sources.remoteRunOffer = [&remoteRuns] { return remoteRuns.offer(); };
    sources.remoteRuns = &remoteRuns;
    Hooks hooks;
    hooks.runRemotely = runningRemotely(workspace);
    hooks.answerQuestion = IntegrationQuestionWiring::answer(viewModel.threadID(), questions, &workspace);
    hooks.showChangesColumn = [shown] {
        if (shown)
            WorkspaceRoadmapSurface::of(*shown).columns().showChangesColumn();
    };
    hooks.afterSend = WorkspaceCommands::afterSendIn(workspace);
    hooks.terminateIOSDownload = LocalIOSRuns::terminateDownload;
    hooks.fixSetup = [chatID = viewModel.threadID()](const XcodeProblem& problem) {
        LocalIOSRuns::performSetupAction(problem, chatID);
    };
    // The sheet lives as long as the bars: it goes with them.
    auto* gitHubSheet = new WebSignInSheet;
    WorkspaceBarStack::Views views;
    views.gitHubSignInSheet = gitHubSheet;
    views.roadmapStatusBar = [&roadmap]() -> QWidget* { return WorkspaceRoadmapViews::makeStatusBar(roadmap); };
    views.integrationQuestionBar = IntegrationQuestionWiring::bar(viewModel.threadID(), questions);
    views.installLinkBar = InstallLinkWiring::bar(viewModel.threadID(), links);
    // Null when the workspace has no integration services. The sign-in and offer readers then stay
    // unset and inputs() reports nullopt for both, while question and install link are wired
    // regardless.
    IntegrationServices* integrations = workspace.integrations();
    if (integrations)
        addIntegrationBars(workspace, viewModel.threadID(), integrations->model(), sources, hooks, views);
    // Sources are passed as a copy, not moved like the hooks and views, because
    // integrationNeedingSignIn is used again below.
    WorkspaceBarStack* bars = make(viewModel, workspace.state(), sources, std::move(hooks), std::move(views));
    // make() connects no signal of the question, link, offer or integration stores, so their
    // wirings are handed the finished stack here.
    IntegrationQuestionWiring::follow(*bars, viewModel.threadID(), questions);
    InstallLinkWiring::follow(*bars, viewModel.threadID(), links);
    if (integrations) {
        IntegrationOfferWiring::follow(*bars, viewModel.threadID(), IntegrationOfferStore::shared());
        IntegrationSignInWiring::follow(*bars, integrations->model(), sources.integrationNeedingSignIn);
    }
    // The parent is set this late because the sheet had to exist before the views, and the views
    // before the bars. From here Qt deletes it with them.
    gitHubSheet->setParent(bars);
    return bars->stack();
}

} // namespace vosk::WorkspaceBarWiring
