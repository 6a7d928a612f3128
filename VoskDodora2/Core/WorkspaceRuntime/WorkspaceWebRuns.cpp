/*
 * Opens web pages in the chat's browser, either from a run started here or from a preview whose
 * address has to be prepared first. Each public entry launches a coroutine that waits for its
 * service, checks that this object still exists and then continues. Both paths meet in
 * showWebPage, which brings the browser forward, before they load their address. A preview that
 * arrives during the browser's slide is parked in WorkspaceState until loadPendingPreview is
 * called.
 */
#include "Core/WorkspaceRuntime/WorkspaceWebRuns.h"

#include "Core/Browser/BrowserSessions.h"
#include "Core/Browser/WebPageSession.h"
#include "Core/Browser/WebViewPlacement.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/LocalRuns/RunPageAddress.h"
#include "Core/Browser/PreviewPageOpening.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Core/WorkspaceRuntime/LoggedPageAddress.h"
#include "Core/WorkspaceRuntime/WebRunPrompt.h"

#include "Configuration/Vidiv.h"
#include "Foundation/TaskLauncher.h"

namespace vosk {

namespace {

// The values are moved into the call and owned by the coroutines, so nothing refers back to the
// caller during the wait.
QCoro::Task<RunOutcome> startPersonsRun(ScopedRepository repository, QString chatID)
{
    co_return co_await LocalRuns::shared().start(std::move(repository), std::move(chatID), false, false);
}

void logOpened(const QString& message, const QString& action, const QUrl& page)
{
    // The address goes through LoggedPageAddress first, so the raw one isn't written here.
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::info, message,
                                   {{QStringLiteral("action"), action},
                                    {QStringLiteral("page"), LoggedPageAddress::of(page)}});
}

ToolCallContext chatContext(const QString& chatID)
{
    return ToolCallContext{std::nullopt, chatID, chatID};
}

} // namespace

WorkspaceWebRuns::Services WorkspaceWebRuns::Services::application(const WorkspaceState& state,
                                                                    std::function<void(const QString&)> sendRunRequest)
{
    Services services;
    services.startRun = startPersonsRun;
    services.runs = &LocalRuns::shared();
    services.browsers = &BrowserSessions::shared();
    services.pageToOpen = PreviewPageOpening::standardPageToOpen;
    // The project is read once, at this call, and the capture stays bound to it.
    services.capture = projectCapture(state.inputs().project);
    services.now = [] { return duzudevi::Date::now(); };
    services.sendRunRequest = std::move(sendRunRequest);
    return services;
}

WorkspaceWebRuns::WorkspaceWebRuns(WorkspaceState& state, Services services, Hooks hooks, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_services(std::move(services))
    , m_hooks(std::move(hooks))
{
}

void WorkspaceWebRuns::bringForward(WebPageSession& page)
{
    // The wish for the keyboard is left before the placement is updated, so it is already in place
    // by then. A page without a placement is still updated.
    if (WebViewPlacement* placement = WebViewPlacement::of(page))
        placement->wantKeyboard();
    page.updatePlacement();
}

void WorkspaceWebRuns::startWebRun(const WebRunTarget& target)
{
    // The target is captured by value, because the caller's reference may end before the run
    // answers.
    duzudevi::launchTask(this, QStringLiteral("start_web_run"), [this, target] { return runAndShow(target); });
}

QCoro::Task<> WorkspaceWebRuns::runAndShow(WebRunTarget target)
{
    QPointer<WorkspaceWebRuns> self(this);
    const RunOutcome outcome = co_await m_services.startRun(target.repository, m_state.chatID());
    // The run itself may be up by now, but without the workspace there is nowhere to show its
    // page.
    if (!self)
        co_return;
    // Outcomes other than these two change nothing here.
    if (const auto* up = std::get_if<RunUp>(&outcome.value))
        showRunPage(target, *up);
    else if (std::holds_alternative<RunOutcome::NeedsCommand>(outcome.value))
        askAgentToStart(target.repository);
}

void WorkspaceWebRuns::showRunPage(const WebRunTarget& target, const RunUp& up)
{
    // A run's page is this computer's; anything else never opens here.
    if (!RunPageAddress::isThisComputers(up.url))
        return;
    // Comes after the address check, so a refused address leaves the simulator and the browser as
    // they were.
    showWebPage(target.type);
    WebPageSession* page = m_services.browsers->openSession(chatContext(m_state.chatID()));
    if (!page)
        return;
    page->load(up.url);
    bringForward(*page);
    // Noted only after a session was there to load the address; without one the method has already
    // returned.
    m_services.runs->notePageShown(up.url, m_state.chatID());
    logOpened(QStringLiteral("A run's page opened in the chat's browser"), QStringLiteral("web_run_page_opened"), up.url);
}

// The page opens in this chat as soon as the agent has the app up.
void WorkspaceWebRuns::askAgentToStart(const ScopedRepository& repository)
{
    // Set before the prompt is sent, so the chat is already waiting if the agent's run comes up
    // quickly. It is set even when there is no function to send the prompt.
    m_services.runs->setWaitingToOpen(m_state.chatID(), LocalRuns::runKey(repository));
    if (m_services.sendRunRequest)
        m_services.sendRunRequest(WebRunPrompt::needsCommand(repository));
}

void WorkspaceWebRuns::showWebPage(RepoType type)
{
    // The simulator has to give way first, because SimulatorPaneRules prefers it to the page while
    // it shows and has a target.
    if (m_hooks.hideSimulator)
        m_hooks.hideSimulator();
    // Asked before presentBrowser runs. A page shown in a browser that is already open counts as
    // no new opening and keeps the earlier opening time.
    if (!m_state.isBrowserOverlayPresented()) {
        if (m_services.capture)
            m_services.capture(AnalyticsEvent::simulatorOpened, {});
        m_state.setRuntimeOpenedAt(m_services.now());
    }
    m_services.browsers->showForRun(m_state.chatID(), type == RepoType::game);
    if (m_hooks.presentBrowser)
        m_hooks.presentBrowser();
}

void WorkspaceWebRuns::openSignedPreview(const PendingPreviewOpen& open)
{
    duzudevi::launchTask(this, QStringLiteral("open_signed_preview"), [this, open] { return signAndOpen(open); });
}

QCoro::Task<> WorkspaceWebRuns::signAndOpen(PendingPreviewOpen open)
{
    QPointer<WorkspaceWebRuns> self(this);
    // Preparing the address can take a while, so the browser is not touched until it is there.
    const QUrl url = co_await m_services.pageToOpen(open.url, m_state.chatID());
    if (!self)
        co_return;
    openPreview(open, url);
}

// A page that shows while the layer slides is replaced only once it rests;
// a blank one at once.
void WorkspaceWebRuns::openPreview(const PendingPreviewOpen& open, const QUrl& url)
{
    // Looked up before showWebPage, which works on the same chat's browser and could change the
    // answer. No session at all counts as blank.
    WebPageSession* existing = m_services.browsers->session(m_state.chatID());
    const bool wasBlank = !existing || existing->isBlank();
    showWebPage(open.target.type);
    // Asked after showWebPage, so a slide that it has just begun counts too. With a page showing
    // and the layer moving, the address is parked; a second preview during the slide replaces the
    // first.
    if (!wasBlank && m_state.isBrowserMoving()) {
        m_state.setPendingPreviewLoad(url);
        return;
    }
    // Drops an address parked earlier, which would otherwise load over this newer one when the
    // slide ends.
    m_state.setPendingPreviewLoad(std::nullopt);
    loadIntoChatPage(url);
}

void WorkspaceWebRuns::loadPendingPreview()
{
    const std::optional<QUrl> pending = m_state.pendingPreviewLoad();
    if (!pending)
        return;
    // Cleared before loading, so a second call finds nothing and the same preview isn't loaded
    // twice.
    m_state.setPendingPreviewLoad(std::nullopt);
    // A chat whose page has gone meanwhile drops the preview.
    if (m_services.browsers->session(m_state.chatID()))
        loadIntoChatPage(*pending);
}

void WorkspaceWebRuns::loadIntoChatPage(const QUrl& url)
{
    // The session can be missing, in which case nothing is loaded or logged.
    WebPageSession* page = m_services.browsers->openSession(chatContext(m_state.chatID()));
    if (!page)
        return;
    page->load(url);
    bringForward(*page);
    logOpened(QStringLiteral("A preview opened in the chat's browser"), QStringLiteral("preview_page_opened"), url);
}

} // namespace vosk
