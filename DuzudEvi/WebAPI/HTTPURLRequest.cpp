/*
 * Copies a prepared call into a request in an order that decides which header wins: prepared
 * headers, then the fallback Accept, then credentials.
 */
#include "WebAPI/HTTPURLRequest.h"

namespace duzudevi::HTTPIntegrations {

namespace {

const QByteArray defaultAccept = QByteArrayLiteral("application/json, text/plain;q=0.9, */*;q=0.8");

void setFields(HttpRequest& request, const std::map<QString, QString>& fields)
{
    for (const auto& [name, value] : fields)
        request.setHeader(name.toUtf8(), value.toUtf8());
}

} // namespace

HttpRequest urlRequest(const Prepared& prepared, const MCPHeaderFields& credentials)
{
    HttpRequest request;
    request.url = prepared.url;
    request.method = prepared.method.toUtf8();
    request.body = prepared.body;
    setFields(request, prepared.headers);
    // Tested only after the prepared headers are in, so that a call with its own Accept keeps it.
    if (!HttpHeaderList::value(request.headers, QByteArrayLiteral("Accept")))
        request.setHeader(QByteArrayLiteral("Accept"), defaultAccept);
    setFields(request, credentials);
    return request;
}

} // namespace duzudevi::HTTPIntegrations
