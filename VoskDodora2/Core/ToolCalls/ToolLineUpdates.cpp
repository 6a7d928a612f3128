/*
 * Passes a tool call's progress text on through one process-wide object: each post is emitted at
 * once as lineChanged and nothing is stored, so a listener connected later misses it.
 */
#include "Core/ToolCalls/ToolLineUpdates.h"

#include "Foundation/MainThread.h"

namespace vosk {

ToolLineUpdates& ToolLineUpdates::shared()
{
    static ToolLineUpdates updates;
    return updates;
}

void ToolLineUpdates::post(const QString& threadID, const QString& invocationID, const QString& text)
{
    Q_ASSERT(duzudevi::isOnMainThread());
    emit lineChanged(threadID, invocationID, text);
}

} // namespace vosk
