#pragma once

#include "Json/Json.h"

#include <QString>
#include <optional>

namespace duzudevi {

// The "source" of an image or document block: an attachment as the chat
// stores it, before a wire format turns it into its own kind of part.
struct AttachmentSource {
    QString mediaType;
    // Base64, or the document's own text when isText.
    QString data;
    bool isText = false;

    // The block's source, when it names a media type and data.
    static std::optional<AttachmentSource> of(const Json& block);

    // "data:<media type>;base64,<data>"
    QString dataURL() const;

    bool operator==(const AttachmentSource&) const = default;
};

} // namespace duzudevi
