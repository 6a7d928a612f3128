/*
 * Turns the state's erase flag into a message box and the answer into an erase task. follow()
 * opens the box when the flag is set and rejects it when the flag is taken back. Each way of
 * closing the box ends in answered(), which clears the flag before it starts any erasing.
 */
#include "Screens/WorkspaceRuntime/SimulatorEraseConfirmation.h"

#include "Core/Simulators/LocalSimulatorSession.h"
#include "Core/Simulators/LocalSimulatorSessions.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Core/WorkspaceRuntime/SimulatorEraseTexts.h"
#include "Foundation/TaskLauncher.h"
#include "Views/Controls/ConfirmationBox.h"

#include <QMessageBox>
#include <QPushButton>

namespace vosk {

SimulatorEraseConfirmation::SimulatorEraseConfirmation(WorkspaceState& state, LocalSimulatorSessions& sessions,
                                                       QWidget* anchor, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_sessions(sessions)
    , m_anchor(anchor)
{
    connect(&m_state, &WorkspaceState::changed, this, &SimulatorEraseConfirmation::follow);
    follow();
}

void SimulatorEraseConfirmation::follow()
{
    // The flag was cleared elsewhere, so the open question goes; rejecting it counts as a no.
    if (!m_state.isConfirmingSimulatorErase()) {
        if (m_box)
            m_box->reject();
        return;
    }
    // Other state changes also come here while the question stands, and must not open a second
    // one.
    if (m_box)
        return;
    const LocalSimulatorSession* session = m_sessions.session(m_state.chatID());
    // Nothing to erase: the question is not asked.
    if (!session) {
        m_state.setConfirmingSimulatorErase(false);
        return;
    }
    const ConfirmationBox asked = ConfirmationBox::open(m_anchor ? m_anchor->window() : nullptr,
                                                        SimulatorEraseTexts::title,
                                                        SimulatorEraseTexts::message(session->pick().name),
                                                        SimulatorEraseTexts::eraseLabel, SimulatorEraseTexts::cancelLabel);
    m_box = asked.box;
    // Only a click on the erase button counts as a yes. If that button or the box is already gone,
    // the answer is no.
    QPointer<QPushButton> erase(asked.confirmButton);
    connect(m_box, &QMessageBox::finished, this, [this, erase] { answered(erase && m_box && m_box->clickedButton() == erase); });
}

void SimulatorEraseConfirmation::answered(bool erase)
{
    // Forgotten before the flag is cleared: that change can run follow() again, which would
    // otherwise reject a box that has just finished.
    m_box.clear();
    m_state.setConfirmingSimulatorErase(false);
    if (!erase)
        return;
    // The session is looked up again inside: one gone meanwhile erases nothing.
    duzudevi::launchTask(this, QStringLiteral("eraseSimulator"),
                         [sessions = &m_sessions, chatID = m_state.chatID()] { return sessions->eraseSimulator(chatID); });
}

} // namespace vosk
