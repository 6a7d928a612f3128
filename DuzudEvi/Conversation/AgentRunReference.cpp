/*
 * Reads and writes a sub-agent run's three texts under matching keys; the braced initializer
 * relies on the order of the struct's members.
 */
#include "Conversation/AgentRunReference.h"

#include "Json/JsonObjectWriter.h"

namespace duzudevi {

AgentRunReference AgentRunReference::fromJson(const JsonObjectReader& reader)
{
    return {reader.get<QString>("runThreadID"), reader.get<QString>("agentName"), reader.get<QString>("title")};
}

Json AgentRunReference::toJson() const
{
    return JsonObjectWriter().put("runThreadID", runThreadID).put("agentName", agentName).put("title", title).take();
}

} // namespace duzudevi
