#pragma once

#include "Foundation/CancellationToken.h"
#include "MCP/MCPHeaderFields.h"
#include "MCP/MCPTimeouts.h"

#include <QByteArray>
#include <QCoroTask>
#include <QUrl>

namespace duzudevi {

class HttpClient;
struct HTTPAPI;

// The download of a web API's OpenAPI document.
namespace WebAPIDocumentDownload {

// Both https, with equal hosts ignoring case and equal ports (443 when
// none is written). Anything but https on either side is no match, so a key
// never travels in plain text.
bool sameOrigin(const QUrl& a, const QUrl& b);
// Whether the document request goes with the integration's key headers:
// the API signs with at least one header and the document lies on its origin.
bool carriesKeys(const HTTPAPI& api);

// GETs the document as JSON with the given headers, following redirects
// only within its origin, under the given time limits, and gives the body.
// A status outside 200 to 299, or an answer without a head, throws
// HTTPRequestError::document; a failed exchange throws its MCPError or
// CancelledError (also once the token is cancelled). The client must
// outlive the download.
QCoro::Task<QByteArray> download(QUrl documentURL, MCPHeaderFields headers, HttpClient* client, MCPTimeouts limits,
                                 CancellationToken cancellation = {});

} // namespace WebAPIDocumentDownload

} // namespace duzudevi
