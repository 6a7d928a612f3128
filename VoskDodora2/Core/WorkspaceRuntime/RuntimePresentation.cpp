/*
 * Shows and hides the runtime by writing the workspace's state and leaving movement to the hooks.
 * Dismissing the browser and closing the simulator column both lead to captureRuntimeClosed, which
 * uses up the recorded opening time. hideSimulator reports nothing itself, so closeSimulatorColumn
 * makes the report right after calling it.
 */
#include "Core/WorkspaceRuntime/RuntimePresentation.h"

#include "Core/Browser/BrowserSessions.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Core/LocalRuns/LocalIOSRuns.h"
#include "Core/Simulators/SimulatorManager.h"
#include "Core/Simulators/SimulatorSessionStore.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Core/WorkspaceRuntime/RuntimeClosedReport.h"

namespace vosk {

RuntimePresentation::Services RuntimePresentation::Services::application(const WorkspaceState& state,
                                                                          std::shared_ptr<ChatViewModel> viewModel)
{
    Services services;
    services.simulator = &SimulatorSessionStore::manager(state.chatID());
    services.browsers = &BrowserSessions::shared();
    services.releaseChat = [](const QString& chatID) { LocalIOSRuns::forgetChat(chatID); };
    services.capture = projectCapture(state.inputs().project);
    services.now = [] { return duzudevi::Date::now(); };
    // Held weakly so that the services do not keep the chat's model alive; once it is gone the
    // count is 0.
    services.pendingAttachmentCount = [model = std::weak_ptr<ChatViewModel>(viewModel)] {
        const std::shared_ptr<ChatViewModel> chat = model.lock();
        return chat ? int(chat->pendingAttachments().size()) : 0;
    };
    return services;
}

RuntimePresentation::RuntimePresentation(WorkspaceState& state, Services services, Hooks hooks, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_services(std::move(services))
    , m_hooks(std::move(hooks))
{
}

void RuntimePresentation::hideSimulator()
{
    if (!m_state.showSimulator())
        return;
    // Another screen of the chat still shows the simulator: it stays.
    const int othersLimit = m_state.countsAsSimulatorScreen() ? 2 : 1;
    // Read before the count is lowered below. If this workspace is counted, a count of 1 is its
    // own and 1 < 2 makes it the last screen; if it is not, only a count of 0 passes.
    const bool isLastScreen = m_services.simulator->simulatorScreenCount() < othersLimit;
    m_state.setSimulatorFullScreenPresented(false);
    m_state.setSimulatorAnnotationMode(false);
    m_state.setSimulatorColumnResumed(false);
    m_state.setSimulatorAnnotationStrokes({});
    m_state.setShowSimulator(false);
    // The flag is cleared together with the decrement, so this workspace takes back only what it
    // added.
    if (m_state.countsAsSimulatorScreen()) {
        m_state.setCountsAsSimulatorScreen(false);
        m_services.simulator->addSimulatorScreens(-1);
    }
    if (!isLastScreen)
        return;
    // A remote run seen by nobody pauses, as when the app goes away.
    m_services.simulator->holdOutOfSight();
    // Comes after the last use of the manager here, since releasing drops the chat's simulator
    // session.
    if (m_services.releaseChat)
        m_services.releaseChat(m_state.chatID());
}

void RuntimePresentation::setBrowserPresented(bool presented, const QString& reason, std::function<void()> completion,
                                              double velocity)
{
    // Returns without running completion, so a caller cannot rely on it when nothing changes.
    if (m_state.isBrowserOverlayPresented() == presented)
        return;
    const bool sideBySide = m_state.isSideBySide();
    if (presented && !sideBySide) {
        if (m_hooks.endTextEditing)
            m_hooks.endTextEditing();
        m_state.setDefersBrowserProminence(true);
    }
    if (!presented) {
        m_state.setBrowserAnnotationMode(false);
        // While the simulator still shows, the runtime remains open: the opening time is kept and
        // nothing is reported.
        if (!m_state.showSimulator()) {
            m_state.setSimulatorFullScreenPresented(false);
            captureRuntimeClosed(reason);
        }
    }
    m_services.browsers->setPresented(presented, m_state.chatID(), m_state.browserPresenterID());
    m_state.setBrowserOverlayPresented(presented);
    // Completion belongs to dismissals. When presenting, it is dropped and the hook receives an
    // empty function, which it must test before calling.
    const std::function<void()> settled = presented ? std::function<void()>() : std::move(completion);
    // The side column does not slide, so a dismissal there settles at once, as it does without a
    // hook.
    if (sideBySide || !m_hooks.slideBrowserLayer) {
        if (settled)
            settled();
        return;
    }
    m_hooks.slideBrowserLayer(presented, velocity, settled);
}

void RuntimePresentation::captureRuntimeClosed(const QString& reason)
{
    const std::optional<duzudevi::Date> openedAt = m_state.runtimeOpenedAt();
    if (!openedAt)
        return;
    // Cleared before the capture service is checked, so the opening is used up even when there is
    // nowhere to report it.
    m_state.setRuntimeOpenedAt(std::nullopt);
    if (!m_services.capture)
        return;
    const qint64 seconds = RuntimeClosedReport::seconds(*openedAt, m_services.now());
    const int attachments = m_services.pendingAttachmentCount ? m_services.pendingAttachmentCount() : 0;
    m_services.capture(AnalyticsEvent::runtimeClosed, RuntimeClosedReport::properties(reason, seconds, attachments));
}

void RuntimePresentation::closeSimulatorColumn(const QString& reason)
{
    if (m_state.isSimulatorClosing())
        return;
    m_state.setSimulatorClosing(true);
    // The closing flag falls last, after the simulator is hidden and the report made, so requests
    // during the animation are turned away. The hook has to run done, or the flag stays set; done
    // uses this object, which must still exist by then.
    auto done = [this, reason] {
        hideSimulator();
        captureRuntimeClosed(reason);
        m_state.setSimulatorClosing(false);
    };
    if (m_hooks.afterClosingAnimation)
        m_hooks.afterClosingAnimation(std::move(done));
    else
        done();
}

} // namespace vosk
