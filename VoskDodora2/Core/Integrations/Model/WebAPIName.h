#pragma once

#include "OpenAPI/OpenAPIDocument.h"

#include <QString>
#include <QUrl>

#include <optional>

// The display name a new web API is stored under.
namespace vosk::WebAPIName {

// The entered name trimmed of white space and line breaks when that leaves
// text; else the document's title trimmed the same way when there is one
// with text; else the base address's host; else "HTTP API".
QString chosen(const std::optional<QString>& entered, const std::optional<duzudevi::OpenAPIDocument>& document,
               const QUrl& baseURL);

} // namespace vosk::WebAPIName
