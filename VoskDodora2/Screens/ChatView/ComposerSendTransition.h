#pragma once

#include "Core/ChatAttachments/ChatAttachment.h"

#include <QMetaObject>
#include <QString>

#include <functional>
#include <vector>

class QObject;
class QTextEdit;

namespace vosk {

class SteerSendFlight;

// What the composer needs of its chat screen's send flight: it starts a
// send, hands over the turn start to run once the flight is under way,
// reports whether the chat took the prompt, and flies steering messages.
// The composer text view registers itself as the flight's source. The
// screen owns the flight and keeps it alive longer than its composer.
class ComposerSendTransition {
public:
    virtual ~ComposerSendTransition() = default;

    // A send flight runs and has not finished.
    virtual bool isSending() const = 0;
    // Calls `changed` whenever isSending() changes, while `context` lives.
    virtual QMetaObject::Connection watchSending(QObject* context, std::function<void()> changed) = 0;

    // Starts a send of the text (untrimmed) and attachments that the chat
    // will store at the entry index; `finished` hears once whether it ended
    // well. Gives the send's generation.
    virtual qint64 beginSend(const QString& text, const std::vector<ChatAttachment>& attachments, int entryIndex,
                             std::function<void(bool landed)> finished) = 0;
    // Runs the turn start now or once the flight has started.
    virtual void deferTurnStart(std::function<void()> turnStart) = 0;
    // Whether the chat stored the prompt of that send, and where.
    virtual void promptTaken(bool accepted, int entryIndex, qint64 generation) = 0;

    virtual SteerSendFlight& steerFlight() = 0;
    // The composer's text view; none while no composer shows one.
    virtual QTextEdit* sourceTextView() const = 0;
    virtual void setSourceTextView(QTextEdit* textView) = 0;
};

} // namespace vosk
