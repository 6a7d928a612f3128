/*
 * Fetches and picks apart JSON documents that outside servers wrote, so bad input is an expected
 * case: unusable answers, members and URLs become nullopt or are left out, and no error about them
 * reaches the caller. The one exception let through on purpose is cancellation. fetchObject builds
 * its request with metadataRequest and parses with parsedBody; the member readers then work on the
 * object it returns.
 */
#include "MCP/OAuth/MCPOAuthDocumentReading.h"

#include "Foundation/HttpClient.h"
#include "Foundation/HttpError.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"
#include "MCP/OAuth/MCPOAuthSettings.h"

namespace duzudevi::MCPOAuthDocumentReading {

namespace {

bool isHttps(const QUrl& url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

HttpRequest metadataRequest(const QUrl& candidate)
{
    const std::chrono::milliseconds limit = MCPOAuth::settings().requestTimeout;
    HttpRequest request;
    request.url = candidate;
    request.setHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json"));
    request.firstByteTimeout = limit;
    request.idleTimeout = limit;
    // The total limit also ends an answer that keeps trickling in, which the idle limit alone
    // would let run on.
    request.totalTimeout = limit;
    request.usesCookies = false;
    // No credential goes with these requests, so a hop to another https host
    // gives nothing away; a hop from or to plain http is not taken.
    if (isHttps(candidate))
        request.redirectRule = HttpRedirectRule{HttpRedirectRule::Targets::anyHttps, {}};
    else
        request.followsRedirects = false;
    return request;
}

} // namespace

QCoro::Task<std::optional<JSONValue>> fetchObject(QUrl candidate, HttpClient* client, CancellationToken cancellation)
{
    cancellation.throwIfCancelled();
    HttpRequest request = metadataRequest(candidate);
    HttpResponse response;
    try {
        response = co_await client->send(std::move(request), cancellation);
    } catch (const HttpError&) {
        // A cancellation during the send must win over the transport error, or it would pass for
        // an unreachable server.
        cancellation.throwIfCancelled();
        co_return std::nullopt;
    }
    if (!response.isSuccess())
        co_return std::nullopt;
    std::optional<JSONValue> document = parsedBody(response.body);
    // Valid JSON such as an array or a bare string is turned away here.
    if (!document || !document->objectValue())
        co_return std::nullopt;
    co_return document;
}

std::optional<JSONValue> parsedBody(const QByteArray& body)
{
    try {
        return JSONValue::fromAny(JsonText::parse(body));
    } catch (const JsonDecodeError&) {
        // Parse errors end here, so callers test one optional instead of catching.
        return std::nullopt;
    }
}

std::optional<QString> stringMember(const std::optional<JSONValue>& document, const QString& key)
{
    // An absent document is accepted, so the result of parsedBody can be passed in unchecked.
    const std::optional<JSONValue> member = document ? (*document)[key] : std::nullopt;
    return member ? member->stringValue() : std::nullopt;
}

std::optional<QStringList> stringElements(const JSONValue& document, const QString& key)
{
    const std::optional<JSONValue> member = document[key];
    const JSONValue::Array* elements = member ? member->arrayValue() : nullptr;
    if (!elements)
        return std::nullopt;
    QStringList strings;
    // For example, ["a", 1, "b"] gives "a" and "b"; an array without strings gives an empty list,
    // which differs from none.
    for (const JSONValue& element : *elements) {
        if (const std::optional<QString> text = element.stringValue())
            strings.append(*text);
    }
    return strings;
}

std::optional<QUrl> httpsURL(const JSONValue& document, const QString& key)
{
    const std::optional<JSONValue> member = document[key];
    const std::optional<QString> text = member ? member->stringValue() : std::nullopt;
    if (!text)
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || !isHttps(url))
        return std::nullopt;
    return url;
}

QString withoutTrailingSlashes(QString text)
{
    // "a//" becomes "a", and a text of slashes alone becomes empty.
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

QList<QUrl> parsedURLs(const QStringList& texts)
{
    QList<QUrl> urls;
    for (const QString& text : texts) {
        const QUrl url(text, QUrl::StrictMode);
        // Only the syntax is judged: an empty text is dropped, but no scheme is asked for.
        if (url.isValid())
            urls.append(url);
    }
    return urls;
}

} // namespace duzudevi::MCPOAuthDocumentReading
