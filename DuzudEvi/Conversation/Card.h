#pragma once

#include "Json/JsonReader.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace duzudevi {

// A question the agent puts to the person through ask_user: free text
// (no options), one choice (options) or several (options + multiSelect).
struct Card {
    // The card's form. Its one case is a user question; in JSON it is an
    // object of its own whose "type" is "userQuestion".
    struct CardType {
        static constexpr std::string_view typeValue = "userQuestion";

        std::optional<QStringList> options;
        bool multiSelect = false;

        static CardType fromJson(const JsonObjectReader& reader);
        Json toJson() const;

        bool operator==(const CardType&) const = default;
    };

    QString id;
    CardType type;
    QString title;
    std::optional<QString> description;
    std::optional<QString> value;

    static Card fromJson(const JsonObjectReader& reader);
    Json toJson() const;

    bool operator==(const Card&) const = default;
};

} // namespace duzudevi
