/*
 * Takes pictures of the chat's simulator screen and hands them to the chat as images. The public
 * calls check SimulatorCaptureRules against the workspace state, set the capture flag where a
 * picture will be attached, and launch a coroutine. Both attaching coroutines and the freeze go
 * through captureScreenshot, then the attaching ones clear the flag. Annotation mode and its
 * strokes live in WorkspaceState, and leaveAnnotation resets the two together.
 */
#include "Core/WorkspaceRuntime/SimulatorCaptures.h"

#include "Core/ChatSession/ChatViewModel.h"
#include "Core/Simulators/LocalSimulatorSession.h"
#include "Core/Simulators/LocalSimulatorSessions.h"
#include "Core/Simulators/SimulatorManager.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Core/WorkspaceRuntime/SimulatorCaptureRules.h"
#include "Foundation/TaskLauncher.h"

#include "Configuration/Vidiv.h"

#include <QPointer>

namespace vosk {

SimulatorCaptures::SimulatorCaptures(WorkspaceState& state, ChatViewModel& viewModel, Services services,
                                     QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_viewModel(viewModel)
    , m_services(std::move(services))
{
}

void SimulatorCaptures::startScreenshot()
{
    if (!SimulatorCaptureRules::canStartScreenshot(m_state.showSimulator(), m_state.isSimulatorScreenshotCaptureAnimating(),
                                                   m_state.isSimulatorAnnotationMode()))
        return;
    // Set before the task is launched, so a second tap is refused even if the coroutine has not
    // got far yet.
    m_state.setSimulatorScreenshotCaptureAnimating(true);
    if (m_services.startFlash)
        m_services.startFlash();
    duzudevi::launchTask(this, QStringLiteral("attachSimulatorScreenshot"), [this] { return attachScreenshot(); });
}

void SimulatorCaptures::toggleAnnotation()
{
    if (!SimulatorCaptureRules::canToggleAnnotation(m_state.showSimulator(), m_state.isSimulatorScreenshotCaptureAnimating()))
        return;
    // While the mode is on, the same control acts as Done, and finishAnnotation makes its own
    // checks again.
    if (m_state.isSimulatorAnnotationMode()) {
        finishAnnotation();
        return;
    }
    // Full screen ends before the mode begins.
    m_state.setSimulatorFullScreenPresented(false);
    m_state.setSimulatorAnnotationMode(true);
    duzudevi::launchTask(this, QStringLiteral("freezeSimulatorScreen"), [this] { return freezeScreen(); });
}

void SimulatorCaptures::finishAnnotation()
{
    switch (SimulatorCaptureRules::finishStep(m_state.showSimulator(), m_state.isSimulatorAnnotationMode(),
                                              m_state.isSimulatorScreenshotCaptureAnimating(),
                                              m_state.simulatorAnnotationStrokes())) {
    case SimulatorCaptureRules::FinishStep::nothing:
        return;
    case SimulatorCaptureRules::FinishStep::leave:
        leaveAnnotation();
        return;
    case SimulatorCaptureRules::FinishStep::capture:
        // The mode stays on during the capture, since the strokes are still needed when the
        // snapshot arrives.
        m_state.setSimulatorScreenshotCaptureAnimating(true);
        duzudevi::launchTask(this, QStringLiteral("finishSimulatorAnnotation"),
                             [this] { return attachAnnotatedScreenshot(); });
        return;
    }
}

QCoro::Task<std::optional<QImage>> SimulatorCaptures::captureScreenshot(bool annotated)
{
    // The wait for the snapshot can outlast this object and the session, so both are held weakly
    // and checked before any member is used again.
    QPointer<SimulatorCaptures> self(this);
    LocalSimulatorSession* session = m_services.sessions->session(m_state.chatID());
    if (!session)
        co_return std::nullopt;
    QPointer<LocalSimulatorSession> held(session);
    std::optional<QImage> snapshot = co_await session->snapshot();
    if (!self || !held || !snapshot)
        co_return std::nullopt;
    // Stored before the strokes are drawn, so the last snapshot is the bare screen even for an
    // annotated capture.
    m_services.manager->setLastSnapshot(*snapshot);
    // Without a drawing function an annotated capture falls back to the plain picture.
    if (!annotated || !m_services.drawAnnotation)
        co_return snapshot;
    // Strokes are read now, after the wait, not as they were when the capture began.
    co_return m_services.drawAnnotation(*snapshot, m_state.simulatorAnnotationStrokes());
}

QCoro::Task<> SimulatorCaptures::attachScreenshot()
{
    QPointer<SimulatorCaptures> self(this);
    const std::optional<QImage> picture = co_await captureScreenshot(false);
    if (!self)
        co_return;
    if (picture)
        m_viewModel.addImages({*picture});
    else
        warn(QStringLiteral("Simulator screenshot capture failed"), QStringLiteral("attachSimulatorScreenshot"));
    // Reached on success and on failure alike; otherwise canStartScreenshot and
    // canToggleAnnotation would go on refusing.
    m_state.setSimulatorScreenshotCaptureAnimating(false);
}

// A failed capture keeps the mode and the strokes, so the person can try again.
QCoro::Task<> SimulatorCaptures::attachAnnotatedScreenshot()
{
    QPointer<SimulatorCaptures> self(this);
    const std::optional<QImage> picture = co_await captureScreenshot(true);
    if (!self)
        co_return;
    if (picture) {
        m_viewModel.addImages({*picture});
        // Runs only once the picture has been handed over, as it empties the strokes.
        leaveAnnotation();
    } else {
        warn(QStringLiteral("Annotated simulator screenshot capture failed"), QStringLiteral("finishSimulatorAnnotation"));
    }
    m_state.setSimulatorScreenshotCaptureAnimating(false);
}

// The person draws over a still picture of the screen: the strokes are
// fractions of it, so the drawing surface takes its proportions.
QCoro::Task<> SimulatorCaptures::freezeScreen()
{
    // The returned picture is not used here. What counts is that captureScreenshot leaves it with
    // the manager as the last snapshot; if it fails, annotation mode stays on.
    co_await captureScreenshot(false);
}

void SimulatorCaptures::leaveAnnotation()
{
    m_state.setSimulatorAnnotationMode(false);
    // Emptied with the mode, so the next annotation starts without old strokes.
    m_state.setSimulatorAnnotationStrokes({});
}

void SimulatorCaptures::warn(const QString& message, const QString& action) const
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, message, {{QStringLiteral("action"), action}});
}

} // namespace vosk
