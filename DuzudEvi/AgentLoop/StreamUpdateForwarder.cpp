/*
 * Wraps one piece of streamed output in an update for whichever callbacks are set; tool progress
 * that yields no status line is dropped.
 */
#include "AgentLoop/StreamUpdateForwarder.h"

namespace duzudevi {

void StreamUpdateForwarder::forward(qint64 round, const QString& truncatedResponseText, AgentStreamUpdateKind kind,
                                    const QString& text, const std::optional<AgentToolStreamProgress>& tool) const
{
    AgentStreamUpdate update{int(round), kind, text, std::nullopt};
    switch (kind) {
    case AgentStreamUpdateKind::tool: {
        if (!tool || !liveStatusLine)
            return;
        const std::optional<QString> line = liveStatusLine(*tool);
        if (!line)
            return;
        update.text = *line;
        update.tool = tool;
        break;
    }
    case AgentStreamUpdateKind::response:
        // The update carries the joined text, while onResponseTextUpdate below gets the new piece
        // alone: "Hel" and "lo" give "Hello" here and "lo" there.
        update.text = truncatedResponseText + text;
        break;
    case AgentStreamUpdateKind::thinking:
        break;
    }
    if (onStreamUpdate)
        onStreamUpdate(update);
    if (kind == AgentStreamUpdateKind::response && onResponseTextUpdate)
        onResponseTextUpdate(round, text);
}

} // namespace duzudevi
