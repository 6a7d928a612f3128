/*
 * Converts one entry to and from a JSON object; both directions use the same three keys, so
 * fromJson reads back what toJson writes.
 */
#include "Core/BuildMachines/DeviceInstallEntry.h"

#include "Json/JsonReader.h"

namespace vosk {

DeviceInstallEntry DeviceInstallEntry::fromJson(const duzudevi::JsonObjectReader& reader)
{
    return {reader.get<QString>("accountID"), reader.get<QString>("identity"), reader.get<QString>("projectID")};
}

duzudevi::Json DeviceInstallEntry::toJson() const
{
    return duzudevi::Json{{"accountID", accountID}, {"identity", identity}, {"projectID", projectID}};
}

} // namespace vosk
