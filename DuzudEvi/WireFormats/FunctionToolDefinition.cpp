/*
 * Turns a loop tool definition into its name, description and parameter schema, giving nothing
 * unless the first two are strings and the schema is an object.
 */
#include "WireFormats/FunctionToolDefinition.h"

#include "Json/UntypedJson.h"

namespace duzudevi {

std::optional<FunctionToolDefinition> FunctionToolDefinition::of(const Json& definition)
{
    auto name = UntypedJson::stringMember(definition, "name");
    auto description = UntypedJson::stringMember(definition, "description");
    const Json* schema = UntypedJson::objectMember(definition, "input_schema");
    if (!name || !description || !schema)
        return std::nullopt;
    return FunctionToolDefinition{std::move(*name), std::move(*description), *schema};
}

} // namespace duzudevi
