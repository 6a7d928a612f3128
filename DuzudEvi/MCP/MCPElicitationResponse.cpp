/*
 * Writes an answer as JSON and maps its action to and from text. rawValue holds the only table of
 * names, and both json and actionFromRawValue go through it.
 */
#include "MCP/MCPElicitationResponse.h"

namespace duzudevi {

JSONValue MCPElicitationResponse::json() const
{
    JSONValue::Object answer{{QStringLiteral("action"), rawValue(action)}};
    // Only an accepted answer carries what the person filled in.
    if (action == Action::accept && content)
        answer.emplace(QStringLiteral("content"), *content);
    return JSONValue(std::move(answer));
}

QString MCPElicitationResponse::rawValue(Action action)
{
    switch (action) {
    case Action::accept:
        return QStringLiteral("accept");
    case Action::decline:
        return QStringLiteral("decline");
    case Action::cancel:
        return QStringLiteral("cancel");
    }
    return {};
}

std::optional<MCPElicitationResponse::Action> MCPElicitationResponse::actionFromRawValue(const QString& rawValue)
{
    // Searching with rawValue keeps both directions in step, but a new action must be added to
    // this list to be found. The match is exact: "Accept" gives none.
    for (const Action action : {Action::accept, Action::decline, Action::cancel}) {
        if (MCPElicitationResponse::rawValue(action) == rawValue)
            return action;
    }
    return std::nullopt;
}

} // namespace duzudevi
