#pragma once

#include "Json/Json.h"

#include <QString>

#include <optional>
#include <vector>

namespace duzudevi {

class JsonObjectReader;

// The web API operation a catalog tool performs: its method and path
// template, where each argument goes, and the body's content type.
struct HTTPOperation {
    struct Parameter {
        QString name;
        // "path", "query", "header" or "cookie", as the document says.
        QString location;
        // The tool argument that fills it.
        QString argument;

        bool operator==(const Parameter&) const = default;

        static Parameter fromJson(const JsonObjectReader& object);
        Json toJson() const;
    };

    QString method;
    QString path;
    std::vector<Parameter> parameters;
    std::optional<QString> bodyContentType;

    bool operator==(const HTTPOperation&) const = default;

    static HTTPOperation fromJson(const JsonObjectReader& object);
    Json toJson() const;
};

} // namespace duzudevi
