#pragma once

#include "Foundation/CancellationToken.h"
#include "MCP/MCPHeaderFields.h"
#include "OpenAPI/OpenAPIDocument.h"

#include <QCoroTask>
#include <QUrl>

#include <optional>

namespace duzudevi {
class HttpClient;
}

// The OpenAPI document of a web API being added.
namespace vosk::WebAPIDocumentFetch {

// GETs the document once with the given headers (as an MCP exchange does,
// with its limits) and reads it off the GUI thread, "request" being the one
// reserved tool name. An answer of 401 or 403 while allowsSignIn gives none;
// any other status outside 200 to 299 throws HTTPRequestError::document, an
// unreadable document OpenAPIReadError, a failed exchange its MCPError, and
// CancelledError once the token is cancelled. The client must outlive the fetch.
QCoro::Task<std::optional<duzudevi::OpenAPIDocument>> fetch(QUrl documentURL, duzudevi::MCPHeaderFields headers,
                                                            bool allowsSignIn, duzudevi::HttpClient* client,
                                                            duzudevi::CancellationToken cancellation);

} // namespace vosk::WebAPIDocumentFetch
