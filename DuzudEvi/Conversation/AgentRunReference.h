#pragma once

#include "Json/JsonReader.h"

#include <QString>

namespace duzudevi {

// A sub-agent run in a chat's history: its thread's id, the agent's name and the run's title.
struct AgentRunReference {
    QString runThreadID;
    QString agentName;
    QString title;

    static AgentRunReference fromJson(const JsonObjectReader& reader);
    Json toJson() const;

    bool operator==(const AgentRunReference&) const = default;
};

} // namespace duzudevi
