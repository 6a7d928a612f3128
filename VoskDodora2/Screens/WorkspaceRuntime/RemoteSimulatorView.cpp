/*
 * Turns the simulator manager's phase into what the pane displays: status text, progress bar,
 * stream host or last paused frame. Each changed signal runs follow(), which reads the manager
 * afresh and sets all of these parts, so no earlier phase has to be remembered. The stream host is
 * built once, at the first stream, and afterwards only shown or hidden. Showing the widget while
 * the run is paused asks the manager to resume it.
 */
#include "Screens/WorkspaceRuntime/RemoteSimulatorView.h"

#include "Screens/WorkspaceRuntime/RemoteStreamHosts.h"
#include "Screens/WorkspaceRuntime/SimulatorScreenView.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace vosk {

namespace {

// The progress bar's steps per whole: smooth enough for the fill's creep.
constexpr int remoteProgressSteps = 1000;

} // namespace

RemoteSimulatorView::RemoteSimulatorView(SimulatorManager& manager, QWidget* parent)
    : QWidget(parent)
    , m_manager(&manager)
    , m_status(new QLabel(this))
    , m_progress(new QProgressBar(this))
    , m_paused(new SimulatorScreenView(this))
{
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    m_progress->setRange(0, remoteProgressSteps);
    m_progress->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addStretch();
    layout->addWidget(m_paused, 1);
    connect(&manager, &SimulatorManager::changed, this, &RemoteSimulatorView::follow);
    // The signal reports only later changes, so this call displays the phase the manager is
    // already in.
    follow();
}

bool RemoteSimulatorView::showsRun(SimulatorPhase phase)
{
    switch (phase) {
    case SimulatorPhase::creating:
    case SimulatorPhase::resuming:
    case SimulatorPhase::streaming:
    case SimulatorPhase::paused:
    case SimulatorPhase::error:
        return true;
    case SimulatorPhase::idle:
    case SimulatorPhase::stopped:
        return false;
    }
    return false;
}

QString RemoteSimulatorView::stepText(SimulatorRunStep step)
{
    switch (step) {
    case SimulatorRunStep::checking:
        return QStringLiteral("Looking for a build of this app…");
    case SimulatorRunStep::waiting:
        return QStringLiteral("Waiting for the build machine…");
    case SimulatorRunStep::uploading:
        return QStringLiteral("Uploading the project…");
    case SimulatorRunStep::building:
        return QStringLiteral("Building the app…");
    case SimulatorRunStep::starting:
        return QStringLiteral("Starting the simulator…");
    }
    return {};
}

// Also sent when the window comes back from being minimised, the desktop's
// way back from the background where the workspace paused the run.
void RemoteSimulatorView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    resumeIfPaused();
}

void RemoteSimulatorView::follow()
{
    if (!m_manager)
        return;
    const SimulatorPhase phase = m_manager->phase();
    m_paused->setVisible(phase == SimulatorPhase::paused);
    m_paused->setScreen(m_manager->lastSnapshot());
    // This comes before the switch because the resuming and streaming cases test m_host: the
    // client's own status text appears only when no host could be made.
    showStream(phase == SimulatorPhase::resuming || phase == SimulatorPhase::streaming);
    switch (phase) {
    case SimulatorPhase::creating:
        showStatus(stepText(m_manager->step()), true);
        break;
    case SimulatorPhase::resuming:
        showStatus(m_host ? QString() : m_manager->streamClient().status(), !m_manager->streamClient().isStreamActive());
        break;
    case SimulatorPhase::streaming:
        showStatus(m_host ? QString() : m_manager->streamClient().status(), false);
        break;
    case SimulatorPhase::error:
        showStatus(m_manager->errorText(), false);
        break;
    case SimulatorPhase::idle:
    case SimulatorPhase::paused:
    case SimulatorPhase::stopped:
        showStatus({}, false);
        break;
    }
    // The fill is a fraction of the whole: 0.25 sets the bar to 250 of its 1000 steps, and the
    // cast drops the remainder, so 0.2567 sets 256.
    m_progress->setValue(int(m_manager->fillPercentage() * remoteProgressSteps));
}

void RemoteSimulatorView::showStatus(const QString& text, bool withProgress)
{
    m_status->setText(text);
    m_status->setVisible(!text.isEmpty());
    m_progress->setVisible(withProgress);
}

// The host is made at the first stream and stays: the client moves its one
// view between the hosts it knows.
void RemoteSimulatorView::showStream(bool shown)
{
    // While make() returns null, each later follow() in a streaming or resuming phase tries again.
    if (shown && !m_host && m_manager) {
        m_host = RemoteStreamHosts::make(m_manager->streamClient(), this);
        // The host goes above the two stretches, whose factor is 0, so while visible it takes the
        // spare height, as m_paused does in its own phase.
        if (m_host)
            static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_host, 1);
    }
    if (m_host)
        m_host->setVisible(shown);
}

void RemoteSimulatorView::resumeIfPaused()
{
    if (m_manager && m_manager->phase() == SimulatorPhase::paused)
        m_manager->resume();
}

} // namespace vosk
