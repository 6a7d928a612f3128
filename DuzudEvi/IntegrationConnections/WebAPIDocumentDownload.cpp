/*
 * Fetches a web API's OpenAPI document and gathers its whole body in memory. download sends
 * whatever headers it is handed and never consults carriesKeys, so that choice has to be made
 * before the call.
 */
#include "IntegrationConnections/WebAPIDocumentDownload.h"

#include "Foundation/HttpRequest.h"
#include "Integrations/HTTPAPI.h"
#include "Integrations/HTTPRequestError.h"
#include "MCP/MCPHTTPEvent.h"
#include "MCP/MCPHTTPRequest.h"
#include "MCP/MCPRedirects.h"

namespace duzudevi::WebAPIDocumentDownload {

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    const auto isHttps = [](const QUrl& url) { return url.scheme().compare(u"https", Qt::CaseInsensitive) == 0; };
    // An unwritten port equals a written 443, while 443 and 8443 differ.
    return isHttps(a) && isHttps(b) && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(443) == b.port(443);
}

bool carriesKeys(const HTTPAPI& api)
{
    const QStringList* names = api.auth.headerNames();
    return names && !names->isEmpty() && api.documentURL && sameOrigin(*api.documentURL, api.baseURL);
}

QCoro::Task<QByteArray> download(QUrl documentURL, MCPHeaderFields headers, HttpClient* client, MCPTimeouts limits,
                                 CancellationToken cancellation)
{
    HttpRequest request;
    request.url = documentURL;
    request.setHeader("Accept", "application/json");
    std::vector<QByteArray> credentialHeaders;
    for (const auto& [name, value] : headers) {
        request.setHeader(name.toUtf8(), value.toUtf8());
        credentialHeaders.push_back(name.toUtf8());
    }
    const MCPHTTPRequest exchange = MCPHTTPRequest::start(request, *client, limits,
                                                          MCPRedirects::sameOrigin, credentialHeaders);
    // Held in a named variable so that it lasts until the coroutine ends; cancelling the token can
    // then stop the exchange while the loop below is suspended.
    const CancellationRegistration cancelling(cancellation, exchange.cancel);
    std::optional<int> status;
    QByteArray body;
    while (true) {
        const std::optional<MCPHTTPEvent> event = co_await exchange.events.next();
        if (!event)
            break;
        if (event->kind == MCPHTTPEvent::Kind::response)
            status = event->status;
        else
            body.append(event->data);
    }
    // Must come before the status check: if cancelling merely ended the events, the result would
    // otherwise be a status 0 error or a partial body.
    cancellation.throwIfCancelled();
    // Judged only after the events end, so 204 passes with an empty body and 404 throws 404.
    if (!status || *status < 200 || *status > 299)
        throw HTTPRequestError::document(status.value_or(0));
    co_return body;
}

} // namespace duzudevi::WebAPIDocumentDownload
