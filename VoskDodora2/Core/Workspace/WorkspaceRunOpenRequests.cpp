/*
 * Wires each store's openRequestChanged signal to a slot that reads the pending request back from
 * that store, clears it there and only then acts on it. A web run passes through the showWebPage
 * hook to a browser session that loads the address, and LocalRuns is told last. A simulator run
 * ends in the startIOSRun hook. Hooks left empty are skipped.
 */
#include "Core/Workspace/WorkspaceRunOpenRequests.h"

#include "Core/Browser/BrowserSessions.h"
#include "Core/Browser/WebPageSession.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/Simulators/SimulatorManager.h"

namespace vosk {

WorkspaceRunOpenRequests::Services WorkspaceRunOpenRequests::Services::application(const QString& chatID)
{
    return {&LocalRuns::shared(), &BrowserSessions::shared(), &SimulatorSessionStore::manager(chatID)};
}

WorkspaceRunOpenRequests::WorkspaceRunOpenRequests(QString chatID, Services services, Hooks hooks, QObject* parent)
    : QObject(parent)
    , m_chatID(std::move(chatID))
    , m_services(services)
    , m_hooks(std::move(hooks))
{
    connect(m_services.runs, &LocalRuns::openRequestChanged, this, &WorkspaceRunOpenRequests::takeWebRunRequest);
    connect(m_services.simulator, &SimulatorManager::openRequestChanged, this,
            &WorkspaceRunOpenRequests::takeSimulatorRequest);
}

void WorkspaceRunOpenRequests::takeWebRunRequest()
{
    const std::optional<RunOpenRequest> request = m_services.runs->openRequest();
    if (!request || request->chatID != m_chatID)
        return;
    // The local copy keeps the request usable after this. Should clearing raise the signal again,
    // the nested call finds no request and returns.
    m_services.runs->setOpenRequest(std::nullopt);
    if (m_hooks.showWebPage)
        m_hooks.showWebPage(request->type);
    WebPageSession* page = m_services.browsers->openSession(ToolCallContext{std::nullopt, m_chatID, m_chatID});
    if (!page)
        return;
    // Reached only with a session, so notePageShown is not called for a page that had nowhere to
    // load.
    page->load(request->url);
    m_services.runs->notePageShown(request->url, m_chatID);
}

void WorkspaceRunOpenRequests::takeSimulatorRequest()
{
    // No chat check here, unlike the web run: application() picks the manager by chat ID.
    const std::optional<SimulatorSessionStore::SimulatorRunTarget> target = m_services.simulator->openRequest();
    if (!target)
        return;
    m_services.simulator->setOpenRequest(std::nullopt);
    if (m_hooks.resignFirstResponder)
        m_hooks.resignFirstResponder();
    if (m_hooks.startIOSRun)
        m_hooks.startIOSRun(*target);
}

} // namespace vosk
