#pragma once

#include "Json/Json.h"

#include <QString>

#include <optional>

namespace duzudevi {
class JsonObjectReader;
}

namespace vosk {

// The last preview built from a repository for an account.
struct PublishPreview {
    // The backend's number of the version the preview shows.
    qint64 number = 0;
    QString link;
    bool isLive = false;
    // Of the content the preview was built from.
    std::optional<QString> fingerprint;

    // "number", "link" and "isLive" are required; "fingerprint" is written only when present.
    static PublishPreview fromJson(const duzudevi::JsonObjectReader& reader);
    duzudevi::Json toJson() const;
    bool operator==(const PublishPreview&) const = default;
};

} // namespace vosk
