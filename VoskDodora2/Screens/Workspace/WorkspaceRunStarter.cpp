/*
 * Starts a repository's run at once when its type is recorded, and otherwise goes through the
 * state. There runRepository sets a type request, followRequest opens the sheet for it, picked
 * stores a pending target and clears the request, and sheetGone starts that target. Runs go out
 * through the hooks, and a hook left unset is skipped.
 */
#include "Screens/Workspace/WorkspaceRunStarter.h"

#include "Core/LocalRuns/LocalIOSRuns.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Foundation/TaskLauncher.h"
#include "Screens/Workspace/RepoTypeSheet.h"

#include <QApplication>
#include <QWidget>

namespace vosk {

namespace {

// Parameters are taken by value because the coroutine's frame keeps them across the co_await,
// where references could dangle.
QCoro::Task<> startLocalWebRun(ScopedRepository repository, QString chatID)
{
    co_await LocalRuns::shared().start(std::move(repository), std::move(chatID), false, false);
}

QCoro::Task<> startLocalIOSRun(ScopedRepository repository, QString chatID)
{
    co_await LocalIOSRuns::start(std::move(repository), std::move(chatID), false, false);
}

} // namespace

// The hooks refer to the starter directly, so they must not outlive it.
WorkspaceRunStarter::Hooks WorkspaceRunStarter::localRuns(WorkspaceRunStarter& owner)
{
    Hooks hooks;
    hooks.startWebRun = [&owner](const WebRunTarget& target) {
        // The repository and chat ID are copied now, so the run stays with the chat it was asked
        // from even if the state's chat ID changes before the task begins.
        duzudevi::launchTask(&owner, QStringLiteral("startWebRun"),
                             [repository = target.repository, chatID = owner.chatID()] {
                                 return startLocalWebRun(repository, chatID);
                             });
    };
    hooks.startIOSRun = [&owner](const SimulatorSessionStore::SimulatorRunTarget& target) {
        duzudevi::launchTask(&owner, QStringLiteral("startIOSRun"),
                             [repository = target.repository, chatID = owner.chatID()] {
                                 return startLocalIOSRun(repository, chatID);
                             });
    };
    hooks.resignFirstResponder = [] {
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
    };
    return hooks;
}

WorkspaceRunStarter::WorkspaceRunStarter(WorkspaceState& state, QWidget* anchor,
                                         std::function<duzudevi::AgentScope()> projectScope, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_anchor(anchor)
    , m_projectScope(std::move(projectScope))
{
    connect(&m_state, &WorkspaceState::changed, this, &WorkspaceRunStarter::followRequest);
}

const QString& WorkspaceRunStarter::chatID() const
{
    return m_state.chatID();
}

void WorkspaceRunStarter::runRepository(const ScopedRepository& repository)
{
    const QMap<QString, RepoType> types = RunConfigurationStore::repoTypes(repository.owner);
    // Looking the key up with constFind tells a missing entry from a recorded type, where value()
    // would return a default type for both.
    if (const auto recorded = types.constFind(repository.ownerKey); recorded != types.constEnd())
        run(*recorded, repository);
    else
        m_state.setRepoTypeRequest(RepoTypeRequest{repository});
}

// The sheet shows while a request is set, whoever sets or clears it.
void WorkspaceRunStarter::followRequest()
{
    const std::optional<RepoTypeRequest> request = m_state.repoTypeRequest();
    // A sheet that is hidden but not yet deleted counts as closed, so a new request can open
    // another.
    const bool isOpen = m_sheet && m_sheet->isVisible();
    if (!request && isOpen)
        m_sheet->reject();
    if (!request || isOpen)
        return;
    // Copied for the pick callback, which runs after this function and its local request have
    // ended.
    const ScopedRepository repository = request->repository;
    RepoTypeSheet::Callbacks callbacks;
    callbacks.onPick = [this, repository](RepoType type) { picked(type, repository); };
    callbacks.onGone = [this] { sheetGone(); };
    m_sheet = RepoTypeSheet::present(m_anchor ? m_anchor->window() : nullptr, repository, std::move(callbacks));
}

void WorkspaceRunStarter::run(RepoType type, const ScopedRepository& repository)
{
    // A recorded type has no sheet to wait for, so the run starts directly, with no pending
    // target.
    if (type == RepoType::iOSApp) {
        startIOSRun({m_projectScope(), repository});
        return;
    }
    if (m_hooks.startWebRun)
        m_hooks.startWebRun(WebRunTarget{repository, type});
}

void WorkspaceRunStarter::picked(RepoType type, const ScopedRepository& repository)
{
    if (type == RepoType::iOSApp)
        m_state.setPendingRunTarget(SimulatorSessionStore::SimulatorRunTarget{m_projectScope(), repository});
    else
        m_state.setPendingWebRunTarget(WebRunTarget{repository, type});
    // The target must be stored before this: clearing the request is what makes followRequest
    // close the sheet, and sheetGone then looks for the target.
    m_state.setRepoTypeRequest(std::nullopt);
}

void WorkspaceRunStarter::sheetGone()
{
    // A sheet closed without a pick still has its request set; left there, it would make
    // followRequest open the sheet again at the next change.
    m_state.setRepoTypeRequest(std::nullopt);
    if (const std::optional<WebRunTarget> web = m_state.pendingWebRunTarget()) {
        // Cleared before the start, so one pick cannot start a second run when a later sheet goes.
        m_state.setPendingWebRunTarget(std::nullopt);
        if (m_hooks.startWebRun)
            m_hooks.startWebRun(*web);
        return;
    }
    if (const std::optional<SimulatorSessionStore::SimulatorRunTarget> ios = m_state.pendingRunTarget()) {
        m_state.setPendingRunTarget(std::nullopt);
        startIOSRun(*ios);
    }
}

// Both the direct path and the sheet's path come through here, so focus is cleared before the
// simulator starts in either case.
void WorkspaceRunStarter::startIOSRun(const SimulatorSessionStore::SimulatorRunTarget& target)
{
    if (m_hooks.resignFirstResponder)
        m_hooks.resignFirstResponder();
    if (m_hooks.startIOSRun)
        m_hooks.startIOSRun(target);
}

} // namespace vosk
