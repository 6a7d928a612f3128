#pragma once

#include "Core/ChatAttachments/ChatAttachment.h"

#include <QList>
#include <QString>

#include <optional>

namespace vosk {

// A sent prompt while its text flies from the composer into the transcript:
// the row it will take, its text and its attachments, for the provisional
// bubble.
struct TranscriptPendingPrompt {
    qsizetype entryIndex = 0;
    QString text;
    QList<ChatAttachment> attachments;
};

// What the transcript reads of the chat's send flight. The flight pushes a
// fresh value on every change; a chat without a flight keeps the default.
struct TranscriptFlightState {
    std::optional<TranscriptPendingPrompt> pendingPrompt;
    // The row whose real prompt bubble is laid out but not drawn.
    std::optional<qsizetype> hiddenEntryIndex;
    // The row where the view model put the prompt it took.
    std::optional<qsizetype> takenEntryIndex;
    bool isSending = false;
    bool isTaken = false;
    // Counts sends; each new value is a new send.
    quint64 sendRevision = 0;
    // The height the coming prompt bubble will have.
    double pendingBubbleHeight = 0;
};

} // namespace vosk
