/*
 * Converts a saved tool view to and from a JSON object, using the same three keys both ways, so
 * fromJson reads back what toJson wrote.
 */
#include "Conversation/ToolViewReference.h"

#include "Json/JsonObjectWriter.h"

namespace duzudevi {

ToolViewReference ToolViewReference::fromJson(const JsonObjectReader& reader)
{
    return {reader.get<QString>("viewID"), reader.get<QString>("source"), reader.get<QString>("title")};
}

Json ToolViewReference::toJson() const
{
    return JsonObjectWriter().put("viewID", viewID).put("source", source).put("title", title).take();
}

} // namespace duzudevi
