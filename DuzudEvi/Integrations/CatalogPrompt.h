#pragma once

#include "Json/Json.h"
#include "Values/JSONValue.h"

#include <QString>

#include <optional>
#include <vector>

namespace duzudevi {

class JsonObjectReader;

// One prompt a server offers, with its arguments in the server's order.
struct CatalogPrompt {
    struct Argument {
        QString name;
        std::optional<QString> title;
        std::optional<QString> description;
        bool isRequired = false;

        bool operator==(const Argument&) const = default;

        static Argument fromJson(const JsonObjectReader& object);
        Json toJson() const;
    };

    QString name;
    std::optional<QString> title;
    std::optional<QString> description;
    std::vector<Argument> arguments;

    bool operator==(const CatalogPrompt&) const = default;

    // The title when not blank, else the name made readable.
    QString displayTitle() const;

    // From one entry of a prompt list: nothing unless an object with a
    // non-empty string "name"; unfit arguments are skipped.
    static std::optional<CatalogPrompt> fromServer(const std::optional<JSONValue>& value);

    static CatalogPrompt fromJson(const JsonObjectReader& object);
    Json toJson() const;
};

} // namespace duzudevi
