#include "Screens/Workspace/WorkspaceRunStarter.h"

#include "Core/LocalRuns/LocalIOSRuns.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Foundation/TaskLauncher.h"
#include "Screens/Workspace/RepoTypeSheet.h"

#include <QApplication>
#include <QWidget>

namespace vosk {

namespace {

QCoro::Task<> startLocalWebRun(ScopedRepository repository, QString chatID)
{
    co_await LocalRuns::shared().start(std::move(repository), std::move(chatID), false, false);
}

QCoro::Task<> startLocalIOSRun(ScopedRepository repository, QString chatID)
{
    co_await LocalIOSRuns::start(std::move(repository), std::move(chatID), false, false);
}

} // namespace

WorkspaceRunStarter::Hooks WorkspaceRunStarter::localRuns(WorkspaceRunStarter& owner)
{
    Hooks hooks;
    hooks.startWebRun = [&owner](const WebRunTarget& target) {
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

WorkspaceRunStarter::WorkspaceRunStarter(QWidget* anchor, QString chatID,
                                         std::function<duzudevi::AgentScope()> projectScope, QObject* parent)
    : QObject(parent)
    , m_anchor(anchor)
    , m_chatID(std::move(chatID))
    , m_projectScope(std::move(projectScope))
{
}

void WorkspaceRunStarter::runRepository(const ScopedRepository& repository)
{
    const QMap<QString, RepoType> types = RunConfigurationStore::repoTypes(repository.owner);
    if (const auto recorded = types.constFind(repository.ownerKey); recorded != types.constEnd()) {
        run(*recorded, repository);
        return;
    }
    if (m_sheet)
        return;
    RepoTypeSheet::Callbacks callbacks;
    callbacks.onPick = [this, repository](RepoType type) { picked(type, repository); };
    callbacks.onGone = [this] { sheetGone(); };
    m_sheet = RepoTypeSheet::present(m_anchor ? m_anchor->window() : nullptr, repository, std::move(callbacks));
}

void WorkspaceRunStarter::run(RepoType type, const ScopedRepository& repository)
{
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
        m_pendingIOSRun = SimulatorSessionStore::SimulatorRunTarget{m_projectScope(), repository};
    else
        m_pendingWebRun = WebRunTarget{repository, type};
}

void WorkspaceRunStarter::sheetGone()
{
    if (std::optional<WebRunTarget> web = std::exchange(m_pendingWebRun, std::nullopt)) {
        if (m_hooks.startWebRun)
            m_hooks.startWebRun(*web);
        return;
    }
    if (std::optional<SimulatorSessionStore::SimulatorRunTarget> ios = std::exchange(m_pendingIOSRun, std::nullopt))
        startIOSRun(*ios);
}

void WorkspaceRunStarter::startIOSRun(const SimulatorSessionStore::SimulatorRunTarget& target)
{
    if (m_hooks.resignFirstResponder)
        m_hooks.resignFirstResponder();
    if (m_hooks.startIOSRun)
        m_hooks.startIOSRun(target);
}

} // namespace vosk
