#pragma once

#include "Json/Json.h"
#include "OpenAPI/OpenAPIDocument.h"

#include <QByteArray>
#include <QUrl>

namespace duzudevi::OpenAPITestDocuments {

// Where the small documents of the tests say they were downloaded from.
inline const QUrl documentURL{QStringLiteral("https://api.example.com/v1/openapi.json")};

// An OpenAPI 3.0 document with the given paths and, when given, components.
Json withPaths(Json paths, Json components = nullptr);

// Reads the document as the registry does, with "request" reserved.
OpenAPIDocument read(const Json& document);

// The one operation of a document with only that operation under path.
OpenAPIDocument::OperationOutcome soleOperation(const QString& method, const QString& path, const Json& operation,
                                                const Json& components = nullptr);

} // namespace duzudevi::OpenAPITestDocuments
