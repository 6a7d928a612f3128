#pragma once

#include "Json/Json.h"

#include <QString>

#include <optional>

namespace vosk {

// The person's account with the maker's backend.
struct VoskAccount {
    QString id;
    std::optional<QString> email;
    std::optional<QString> name;

    bool operator==(const VoskAccount&) const = default;

    // The id may arrive as a JSON integer (read as its decimal text) or as a
    // text; none when there is no id of either kind or a field has another type.
    static std::optional<VoskAccount> fromJson(const duzudevi::Json& json);
    // E-mail and name only when present.
    duzudevi::Json toJson() const;
};

} // namespace vosk
