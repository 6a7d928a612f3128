#pragma once

#include <QString>
#include <optional>

namespace riduzudidoduravavi {

enum class MediaKind { video, image, contact };

// What a file holds, by its content type (shared-mime-info, by content and
// name): a movie, an image (HEIC, JPEG, PNG, JPEG 2000 and others) or a
// vCard; none for anything else and for a file that is not there.
std::optional<MediaKind> mediaKindOf(const QString& path);

} // namespace riduzudidoduravavi
