/*
 * Converts a preview to and from its stored JSON form, leaving out an absent fingerprint.
 */
#include "Core/Publishing/PublishPreview.h"

#include "Json/JsonReader.h"

namespace vosk {

PublishPreview PublishPreview::fromJson(const duzudevi::JsonObjectReader& reader)
{
    // The values follow the order of the struct's fields, so reordering those fields means
    // reordering these.
    return {reader.get<qint64>("number"), reader.get<QString>("link"), reader.get<bool>("isLive"),
        reader.getOptional<QString>("fingerprint")};
}

duzudevi::Json PublishPreview::toJson() const
{
    duzudevi::Json json{{"number", number}, {"link", link}, {"isLive", isLive}};
    if (fingerprint)
        json["fingerprint"] = *fingerprint;
    return json;
}

} // namespace vosk
