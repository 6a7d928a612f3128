#pragma once

#include "Json/JsonReader.h"

#include <QString>
#include <optional>

namespace duzudevi {

// The signed-in ChatGPT workspace, kept inside the stored tokens.
struct ChatGPTAccount {
    QString accountID;
    std::optional<QString> email;
    std::optional<QString> planType;

    // The plan's label for the account screens; none without a plan type.
    std::optional<QString> planDisplayName() const;

    static ChatGPTAccount fromJson(const JsonObjectReader& object);
    Json toJson() const;

    bool operator==(const ChatGPTAccount&) const = default;
};

} // namespace duzudevi
