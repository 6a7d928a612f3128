#pragma once

#include "Integrations/HTTPOperation.h"
#include "Integrations/ToolAnnotations.h"
#include "Json/Json.h"
#include "Values/JSONValue.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace duzudevi {

class JsonObjectReader;

// One tool an integration offers.
struct CatalogTool {
    QString name;
    std::optional<QString> title;
    std::optional<QString> description;
    // The JSON Schema of the arguments, exactly as the server gave it.
    JSONValue inputSchema;
    std::optional<ToolAnnotations> annotations;
    // The "ui://" page that shows this tool's results.
    std::optional<QString> uiResourceURI;
    // "model" and/or "app"; absent means both.
    std::optional<QStringList> visibility;
    // Only on a web API's per-operation tools.
    std::optional<HTTPOperation> http;

    bool operator==(const CatalogTool&) const = default;

    // The title when not blank, else the annotations' title when not blank,
    // else the name made readable.
    QString displayTitle() const;

    static CatalogTool fromJson(const JsonObjectReader& object);
    Json toJson() const;
};

} // namespace duzudevi
