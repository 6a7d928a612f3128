/*
 * Writes a found place as JSON, leaving out absent optional members so that the answer carries no
 * nulls for them.
 */
#include "Core/DeviceData/Location/PlaceRecord.h"

namespace vosk {

namespace {

void putIfPresent(duzudevi::Json& object, const char* key, const std::optional<QString>& value)
{
    // A text that is present but empty is still written.
    if (value)
        object[key] = *value;
}

} // namespace

duzudevi::Json PlaceRecord::toJson() const
{
    duzudevi::Json object = {{"name", name}, {"latitude", latitude}, {"longitude", longitude}};
    putIfPresent(object, "address", address);
    putIfPresent(object, "phone", phone);
    putIfPresent(object, "url", url);
    putIfPresent(object, "category", category);
    return object;
}

} // namespace vosk
