/*
 * Drives the flash opacity in the workspace state from elapsed ticker time: start() notes the time
 * and subscribes, and each frame sets the value until the flash is over.
 */
#include "Screens/WorkspaceRuntime/CaptureFlashDriver.h"

#include "Core/WorkspaceRuntime/CaptureFlash.h"
#include "Core/Workspace/WorkspaceState.h"

namespace vosk {

CaptureFlashDriver::CaptureFlashDriver(WorkspaceState& state, QWidget* view, FrameTicker& ticker)
    : QObject(view)
    , m_state(state)
    , m_view(view)
    , m_ticker(ticker)
{
}

void CaptureFlashDriver::start()
{
    m_state.setSimulatorScreenshotFlashOpacity(0);
    m_start = m_ticker.now();
    if (m_view)
        m_frames = m_ticker.subscribe(m_view, [this](duzudevi::Date now) { frame(now); });
}

void CaptureFlashDriver::frame(duzudevi::Date now)
{
    // An empty m_start means no flash is running, so a frame that still arrives after the end
    // leaves the opacity alone.
    if (!m_start)
        return;
    const CaptureFlash::Seconds since(now.secondsSinceReference() - m_start->secondsSinceReference());
    m_state.setSimulatorScreenshotFlashOpacity(CaptureFlash::opacity(since));
    if (CaptureFlash::isOver(since)) {
        m_start.reset();
        m_frames = {};
    }
}

} // namespace vosk
