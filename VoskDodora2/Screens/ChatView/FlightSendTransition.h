#pragma once

#include "Screens/ChatView/ComposerSendTransition.h"

namespace vosk {

class ChatPromptSendTransitionCoordinator;

// The composer's view of its chat screen's send flight: every call goes to
// the screen's coordinator, which outlives the composer.
class FlightSendTransition final : public ComposerSendTransition {
public:
    explicit FlightSendTransition(ChatPromptSendTransitionCoordinator& coordinator);

    bool isSending() const override;
    QMetaObject::Connection watchSending(QObject* context, std::function<void()> changed) override;
    qint64 beginSend(const QString& text, const std::vector<ChatAttachment>& attachments, int entryIndex,
                     std::function<void(bool landed)> finished) override;
    void deferTurnStart(std::function<void()> turnStart) override;
    void promptTaken(bool accepted, int entryIndex, qint64 generation) override;
    SteerSendFlight& steerFlight() override;
    QTextEdit* sourceTextView() const override;
    void setSourceTextView(QTextEdit* textView) override;

private:
    ChatPromptSendTransitionCoordinator& m_coordinator;
};

} // namespace vosk
