/*
 * Converts a tool call to and from the JSON kept in a checkpoint, both directions using the same
 * keys.
 */
#include "Tools/AgentTool.h"

#include "Json/JsonObjectWriter.h"

namespace duzudevi {

AgentTool AgentTool::fromJson(const JsonObjectReader& reader)
{
    AgentTool tool;
    tool.name = reader.get<QString>("name");
    const JsonValueReader parameters = reader.required("parameters");
    // The arguments are later looked up by key, so an array, a string or null is reported as an
    // error here.
    if (!parameters.json().is_object())
        parameters.fail(QStringLiteral("expected an object of arguments"));
    tool.parameters = parameters.json();
    tool.toolUseId = reader.getOptional<QString>("toolUseId");
    tool.invocationID = reader.get<QString>("invocationID");
    return tool;
}

Json AgentTool::toJson() const
{
    Json object = JsonObjectWriter()
                      .put("name", name)
                      .putIfPresent("toolUseId", toolUseId)
                      .put("invocationID", invocationID)
                      .take();
    object["parameters"] = parameters;
    return object;
}

} // namespace duzudevi
