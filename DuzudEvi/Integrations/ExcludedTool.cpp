/*
 * Stores an excluded tool as a JSON object in which both name and reason are required keys.
 */
#include "Integrations/ExcludedTool.h"

#include "Json/JsonReader.h"

namespace duzudevi {

ExcludedTool ExcludedTool::fromJson(const JsonObjectReader& object)
{
    return {object.get<QString>("name"), object.get<QString>("reason")};
}

Json ExcludedTool::toJson() const
{
    return Json{{"name", name}, {"reason", reason}};
}

} // namespace duzudevi
