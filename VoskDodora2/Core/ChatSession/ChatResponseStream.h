#pragma once

#include "Conversation/FinalAnswerEnvelope.h"
#include "Conversation/ConversationEntry.h"
#include "Foundation/Date.h"
#include "StreamDecoding/AgentStreamUpdate.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vosk {

// The answer streamed in the current round of a turn, shown below the
// transcript until it becomes a history entry. A fresh value is the initial
// stream of a turn: no response, round 0, no tools.
struct ChatResponseStream {
    struct Response {
        // Where in the transcript the answer will appear.
        qsizetype entryIndex = 0;
        // When its first visible text arrived.
        duzudevi::Date date;
        // The visible answer so far, untrimmed.
        QString text;
        // The turn delivered its final answer; the stream is frozen then.
        bool isComplete = false;

        bool operator==(const Response&) const = default;
    };

    // Where the streamed answer belongs, as the transcript needs it.
    struct Slot {
        qsizetype entryIndex = 0;
        bool isComplete = false;

        // Whether the slot still points where the streamed answer belongs:
        // past the history's end, or at its completed answer just appended.
        bool fits(const std::vector<duzudevi::ConversationEntry>& history) const;

        bool operator==(const Slot&) const = default;
    };

    // Absent until visible answer text arrived.
    std::optional<Response> response;
    int round = 0;
    // The round turned to tool calls; its answer text is ignored from then on.
    bool hasTools = false;

    // How far the model's output was read, kept between updates so that each
    // reads only what arrived; copies share it. No part of the stream's value.
    struct OutputReading {
        std::shared_ptr<duzudevi::FinalAnswerEnvelope::StreamingAnswerReader> reader;

        bool operator==(const OutputReading&) const { return true; }
    };
    OutputReading outputReading;

    // Feeds one streamed update; a new response gets the entry index and the date.
    void apply(const duzudevi::AgentStreamUpdate& update, qsizetype entryIndex, duzudevi::Date now = duzudevi::Date::now());
    // Settles the streamed answer on the turn's final text.
    void complete(const QString& finalText);

    bool operator==(const ChatResponseStream&) const = default;
};

} // namespace vosk
