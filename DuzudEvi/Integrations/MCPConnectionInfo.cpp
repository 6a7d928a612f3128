/*
 * Stores and restores the settled era and version, with the era spelled by the EnumStrings table
 * in both directions.
 */
#include "Integrations/MCPConnectionInfo.h"

#include "Json/JsonReader.h"

namespace duzudevi {

MCPConnectionInfo MCPConnectionInfo::fromJson(const JsonObjectReader& object)
{
    return {object.get<Era>("era"), object.get<QString>("protocolVersion")};
}

Json MCPConnectionInfo::toJson() const
{
    return Json{{"era", enumToString(era)}, {"protocolVersion", protocolVersion}};
}

} // namespace duzudevi
