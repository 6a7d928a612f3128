#pragma once

#include "Json/Json.h"

#include <QString>
#include <optional>

namespace duzudevi {
class JsonObjectReader;
}

namespace vosk {

// One API key that an app's code reads, registered so the person can enter
// its value. Within one repository's list the key name is the identity.
struct ApiKeyEntry {
    // A UUID in upper-case text, kept when the same key name is registered again.
    QString id;
    QString key;
    QString title;
    std::optional<QString> description;

    static ApiKeyEntry fromJson(const duzudevi::JsonObjectReader& reader);
    // "description" is written only when present.
    duzudevi::Json toJson() const;
    bool operator==(const ApiKeyEntry&) const = default;
};

} // namespace vosk
