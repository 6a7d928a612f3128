#pragma once

#include "Json/JsonReader.h"

#include <QString>
#include <optional>
#include <vector>

namespace duzudevi {

// The web API operation that one catalog tool performs, kept inside the tool
// so that a call can be prepared without the OpenAPI document.
struct HTTPOperation {
    // One parameter the tool exposes: its name in the document, where it goes
    // ("path", "query", "header" or "cookie") and the argument carrying it.
    struct Parameter {
        QString name;
        QString location;
        QString argument;

        bool operator==(const Parameter&) const = default;

        static Parameter fromJson(const JsonObjectReader& object);
        Json toJson() const;
    };

    // Upper case: "GET", "PUT", "POST", "DELETE", "OPTIONS", "HEAD", "PATCH" or "TRACE".
    QString method;
    // As the document's "paths" names it, placeholders in braces included.
    QString path;
    std::vector<Parameter> parameters;
    // Absent when the operation has no request body.
    std::optional<QString> bodyContentType;

    bool operator==(const HTTPOperation&) const = default;

    static HTTPOperation fromJson(const JsonObjectReader& object);
    Json toJson() const;
};

} // namespace duzudevi
