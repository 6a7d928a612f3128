#pragma once

#include "Json/Json.h"

#include <QString>
#include <optional>

namespace duzudevi {

// What the OpenAI formats need of a tool definition the loop holds
// ("name", "description", "input_schema"), to declare it as a function.
struct FunctionToolDefinition {
    QString name;
    QString description;
    Json parameters;

    // The definition's parts; none when one is missing (such a tool is left out).
    static std::optional<FunctionToolDefinition> of(const Json& definition);

    bool operator==(const FunctionToolDefinition&) const = default;
};

} // namespace duzudevi
