/*
 * Passes the composer's calls on to the chat screen's coordinator and keeps nothing but a
 * reference to it, so the coordinator must outlive this object.
 */
#include "Screens/ChatView/FlightSendTransition.h"

#include "Screens/ChatView/ChatPromptSendTransitionCoordinator.h"

namespace vosk {

FlightSendTransition::FlightSendTransition(ChatPromptSendTransitionCoordinator& coordinator)
    : m_coordinator(coordinator)
{
}

bool FlightSendTransition::isSending() const
{
    return m_coordinator.isSending();
}

QMetaObject::Connection FlightSendTransition::watchSending(QObject* context, std::function<void()> changed)
{
    // The connection ends by itself when the context or the coordinator is destroyed; the returned
    // handle lets a caller end it sooner.
    return QObject::connect(&m_coordinator, &ChatPromptSendTransitionCoordinator::isSendingChanged, context,
                            std::move(changed));
}

qint64 FlightSendTransition::beginSend(const QString& text, const std::vector<ChatAttachment>& attachments,
                                       int entryIndex, std::function<void(bool landed)> finished)
{
    return m_coordinator.beginSend(text, attachments, entryIndex, std::move(finished));
}

void FlightSendTransition::deferTurnStart(std::function<void()> turnStart)
{
    m_coordinator.deferTurnStart(std::move(turnStart));
}

void FlightSendTransition::promptTaken(bool accepted, int entryIndex, qint64 generation)
{
    m_coordinator.promptTaken(accepted, entryIndex, generation);
}

SteerSendFlight& FlightSendTransition::steerFlight()
{
    // The coordinator must have a steer flight by the time this is called, since its pointer is
    // turned into a reference without a check.
    return *m_coordinator.steerFlight();
}

QTextEdit* FlightSendTransition::sourceTextView() const
{
    return m_coordinator.sourceTextView();
}

// The composer's text view goes away with the composer: only the one
// registered is forgotten, never a newer composer's.
void FlightSendTransition::setSourceTextView(QTextEdit* textView)
{
    // Null clears whichever view is registered at that moment. A view that is going away must
    // therefore first check that it is still the registered one, as the destructor of
    // ImagePasteTextView does.
    if (textView)
        m_coordinator.setSourceTextView(textView);
    else
        m_coordinator.clearSourceTextView(m_coordinator.sourceTextView());
}

} // namespace vosk
