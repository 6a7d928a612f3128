/*
 * Reads an attachment out of a block, all or nothing, and writes it as a data URL.
 */
#include "WireFormats/AttachmentSource.h"

#include "Json/UntypedJson.h"

namespace duzudevi {

std::optional<AttachmentSource> AttachmentSource::of(const Json& block)
{
    const Json* source = UntypedJson::objectMember(block, "source");
    if (!source)
        return std::nullopt;
    auto mediaType = UntypedJson::stringMember(*source, "media_type");
    auto data = UntypedJson::stringMember(*source, "data");
    if (!mediaType || !data)
        return std::nullopt;
    // Any source type other than "text" counts as Base64.
    return AttachmentSource{std::move(*mediaType), std::move(*data), UntypedJson::hasStringType(*source, "text")};
}

// Does not look at isText, so a caller has to handle text sources before calling it.
QString AttachmentSource::dataURL() const
{
    return QStringLiteral("data:") + mediaType + QStringLiteral(";base64,") + data;
}

} // namespace duzudevi
