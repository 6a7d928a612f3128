#pragma once

#include "Json/JsonReader.h"
#include "Tools/ToolType.h"

#include <QString>
#include <optional>

namespace duzudevi {

// One tool call the model asked for.
struct AgentTool {
    // The tool's name as the model gave it.
    QString name;
    // The call's argument object, as parsed from the model's JSON arguments.
    Json parameters = Json::object();
    // The provider's identifier of the call, with which the result is paired.
    std::optional<QString> toolUseId;
    // Identifies this invocation within the request; checkpoints record finished calls under it.
    QString invocationID;

    // The library tool of this name; none for app and integration tools.
    std::optional<ToolType> toolType() const { return toolTypeNamed(name); }

    // The form in which a checkpoint lists pending calls: "name", "parameters"
    // (an object), "toolUseId" only when present, and "invocationID".
    static AgentTool fromJson(const JsonObjectReader& reader);
    Json toJson() const;

    bool operator==(const AgentTool&) const = default;
};

} // namespace duzudevi
