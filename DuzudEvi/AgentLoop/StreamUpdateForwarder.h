#pragma once

#include "StreamDecoding/AgentStreamUpdate.h"

#include <QString>
#include <functional>
#include <optional>

namespace duzudevi {

// Turns a streaming handler's live content into the loop caller's updates:
// reply text after any text kept from a response cut off earlier in the
// round, and a status line for a streaming tool call.
class StreamUpdateForwarder {
public:
    using LiveStatusLine = std::function<std::optional<QString>(const AgentToolStreamProgress& progress)>;

    std::function<void(const AgentStreamUpdate& update)> onStreamUpdate;
    // The round and the reply text of this response alone.
    std::function<void(qint64 round, const QString& text)> onResponseTextUpdate;
    // The line a streaming tool call shows; none when there is nothing to say yet.
    LiveStatusLine liveStatusLine;

    void forward(qint64 round, const QString& truncatedResponseText, AgentStreamUpdateKind kind, const QString& text,
                 const std::optional<AgentToolStreamProgress>& tool) const;
};

} // namespace duzudevi
