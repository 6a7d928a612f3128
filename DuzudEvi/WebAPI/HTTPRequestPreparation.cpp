/*
 * Turns a tool call's arguments into a request ready to be signed. prepare takes one of two ways:
 * a tool with a described operation has its parameters placed in path, query, headers and cookies,
 * while any other tool reads method, path, query, headers and body from the arguments directly.
 * Both ways resolve the address under the API's base and encode the body through encodeBody, and
 * both keep callers from setting the headers the application signs with. Bad input ends in a
 * thrown HTTPRequestError.
 */
#include "WebAPI/HTTPRequestPreparation.h"

#include "Foundation/HttpHeaders.h"
#include "Integrations/HTTPRequestError.h"
#include "OpenAPI/HTTPIntegrations.h"
#include "WebAPI/HTTPBodyEncoding.h"
#include "WebAPI/HTTPParameterText.h"
#include "WebAPI/HTTPRequestAddress.h"

#include <QStringList>

#include <algorithm>

namespace duzudevi::HTTPIntegrations {

namespace {

using Headers = std::map<QString, QString>;

// The object is static so that the reference handed out outlives the call.
const JSONValue::Object& noArguments()
{
    static const JSONValue::Object empty;
    return empty;
}

// Arguments that are no object count as empty, so a required one is then reported as missing. The
// reference otherwise points into the given value, which must outlive its use.
const JSONValue::Object& argumentsObject(const JSONValue& arguments)
{
    const JSONValue::Object* object = arguments.objectValue();
    return object ? *object : noArguments();
}

// Null means the name is absent; a member given as JSON null still yields a pointer, so callers
// that treat both alike test isNull too.
const JSONValue* member(const JSONValue::Object& arguments, const QString& name)
{
    const auto found = arguments.find(name);
    return found == arguments.end() ? nullptr : &found->second;
}

QStringList keyHeaderNames(const HTTPAPI& api)
{
    const QStringList* names = api.auth.headerNames();
    return names ? *names : QStringList();
}

// A header the application sets itself, or one that carries the API's key.
bool isSignedHeader(const QString& name, const HTTPAPI& api)
{
    // The name is lowered before the lookup, so refusedHeaders has to list its names in lower
    // case; the key's headers may be in any case.
    return refusedHeaders().contains(name.toLower()) || keyHeaderNames(api).contains(name, Qt::CaseInsensitive);
}

// Outside text put into a header must not end it or start another.
void checkHeader(const QString& name, const QString& value)
{
    if (const std::optional<QString> refusal = HttpHeaderList::refusal(name, value))
        throw HTTPRequestError::badArgument(*refusal);
}

// Cookies are joined without encoding: a ";" or "," would add one of the caller's own.
void checkCookie(const QString& name, const QString& value)
{
    const auto splitsCookies = [](QChar character) { return character == u';' || character == u','; };
    const bool splits = std::any_of(name.begin(), name.end(), splitsCookies)
                     || std::any_of(value.begin(), value.end(), splitsCookies);
    if (splits) {
        throw HTTPRequestError::badArgument(QStringLiteral("The cookie ") + name
                                            + QStringLiteral(" cannot hold \";\" or \",\" in its name or value."));
    }
    // Each pair is checked as header text here, because the joined Cookie header is not checked
    // again.
    checkHeader(QStringLiteral("Cookie"), name + u'=' + value);
}

// The map tells content-type and Content-Type apart, so a plain find would miss a header spelled
// in another case.
bool hasHeaderIgnoringCase(const Headers& headers, const QString& name)
{
    return std::any_of(headers.begin(), headers.end(),
                       [&name](const auto& header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
}

// One item per element of an array (none for an empty one), else one item.
void appendQueryItems(std::vector<QueryItem>& items, const QString& name, const JSONValue& value)
{
    // The name is repeated for each element: tag with ["a","b"] gives tag=a and tag=b. An array
    // nested inside becomes JSON text.
    if (const JSONValue::Array* elements = value.arrayValue()) {
        for (const JSONValue& element : *elements)
            items.push_back({name, parameterText(element)});
        return;
    }
    items.push_back({name, parameterText(value)});
}

QUrl addressUnderBase(const HTTPAPI& api, const QString& path, const std::vector<QueryItem>& query)
{
    const std::optional<QUrl> address = url(api.baseURL, path, query);
    if (!address)
        throw HTTPRequestError::outsideBase(path, api.baseURL.toString(QUrl::FullyEncoded));
    return *address;
}

// A missing method, or one that is not a string, means GET; post is accepted as POST, and a name
// outside the list is refused.
QString requestMethod(const JSONValue::Object& arguments)
{
    const JSONValue* given = member(arguments, QStringLiteral("method"));
    const std::optional<QString> text = given ? given->stringValue() : std::nullopt;
    const QString name = text ? text->toUpper() : QStringLiteral("GET");
    if (!methods().contains(name)) {
        throw HTTPRequestError::badArgument(QStringLiteral("method must be one of ")
                                            + methods().join(QStringLiteral(", ")) + u'.');
    }
    return name;
}

QString requestPath(const JSONValue::Object& arguments)
{
    const JSONValue* given = member(arguments, QStringLiteral("path"));
    const std::optional<QString> path = given ? given->stringValue() : std::nullopt;
    // Trimming serves just the blank test here; the path is returned as given, and url trims it
    // itself.
    if (!path || path->trimmed().isEmpty())
        throw HTTPRequestError::missingArgument(QStringLiteral("path"));
    return *path;
}

std::vector<QueryItem> requestQuery(const JSONValue::Object& arguments)
{
    std::vector<QueryItem> items;
    const JSONValue* query = member(arguments, QStringLiteral("query"));
    const JSONValue::Object* members = query ? query->objectValue() : nullptr;
    // A query that is not an object is ignored, not refused.
    if (!members)
        return items;
    for (const auto& [name, value] : *members)
        appendQueryItems(items, name, value);
    return items;
}

Headers requestHeaders(const JSONValue::Object& arguments, const HTTPAPI& api)
{
    Headers headers;
    const JSONValue* given = member(arguments, QStringLiteral("headers"));
    const JSONValue::Object* members = given ? given->objectValue() : nullptr;
    if (!members)
        return headers;
    for (const auto& [name, value] : *members) {
        // A reserved name is an error here, since the caller chose it; applyParameter skips such a
        // header quietly, because there the operation's description names it.
        if (isSignedHeader(name, api))
            throw HTTPRequestError::reservedHeader(name);
        const QString text = parameterText(value);
        checkHeader(name, text);
        headers[name] = text;
    }
    return headers;
}

// Gives the encoded bytes and, as a side effect, may add a Content-Type to the headers. A body of
// JSON null counts as no body.
std::optional<QByteArray> requestBody(const JSONValue::Object& arguments, Headers& headers)
{
    const JSONValue* body = member(arguments, QStringLiteral("body"));
    if (!body || body->isNull())
        return std::nullopt;
    const JSONValue* type = member(arguments, QStringLiteral("content_type"));
    const EncodedBody encoded = encodeBody(*body, type ? type->stringValue() : std::nullopt);
    // A Content-Type among the caller's headers stays, in whatever case it is spelled, and no
    // second one is added.
    if (!hasHeaderIgnoringCase(headers, QStringLiteral("Content-Type"))) {
        checkHeader(QStringLiteral("Content-Type"), encoded.contentType);
        headers[QStringLiteral("Content-Type")] = encoded.contentType;
    }
    return encoded.bytes;
}

Prepared prepareRequest(const JSONValue::Object& arguments, const HTTPAPI& api)
{
    Prepared prepared;
    prepared.method = requestMethod(arguments);
    const QString path = requestPath(arguments);
    prepared.url = addressUnderBase(api, path, requestQuery(arguments));
    prepared.headers = requestHeaders(arguments, api);
    // The headers must be filled in by now, as requestBody looks for a Content-Type among them and
    // may add one.
    prepared.body = requestBody(arguments, prepared.headers);
    return prepared;
}

// What the operation's parameters put into the request.
struct OperationParts {
    // Starts as the operation's template, whose {name} placeholders are replaced one after
    // another.
    QString path;
    Headers headers;
    std::vector<QueryItem> query;
    // Finished name=value pairs, without any escaping.
    QStringList cookies;
};

// Puts one value where its parameter's location says; a location other than these four is ignored.
void applyParameter(OperationParts& parts, const HTTPOperation::Parameter& parameter, const JSONValue& value,
                    const HTTPAPI& api)
{
    if (parameter.location == QLatin1String("path")) {
        // Escaping keeps the value within its segment: a/b put into /items/{id} gives
        // /items/a%2Fb, and a question mark cannot start the query.
        const QByteArray text = QUrl::toPercentEncoding(parameterText(value), pathSegmentCharacters());
        parts.path.replace(u'{' + parameter.name + u'}', QString::fromLatin1(text));
    } else if (parameter.location == QLatin1String("query")) {
        appendQueryItems(parts.query, parameter.name, value);
    } else if (parameter.location == QLatin1String("header")) {
        // The application signs the request: a document cannot hand these to the model.
        if (isSignedHeader(parameter.name, api))
            return;
        const QString text = parameterText(value);
        checkHeader(parameter.name, text);
        parts.headers[parameter.name] = text;
    } else if (parameter.location == QLatin1String("cookie")) {
        const QString text = parameterText(value);
        checkCookie(parameter.name, text);
        parts.cookies.append(parameter.name + u'=' + text);
    }
}

OperationParts operationParts(const HTTPOperation& operation, const JSONValue::Object& arguments, const HTTPAPI& api)
{
    OperationParts parts{operation.path, {}, {}, {}};
    for (const HTTPOperation::Parameter& parameter : operation.parameters) {
        const JSONValue* value = member(arguments, parameter.argument);
        // A null argument counts as not given, so a path placeholder for it stays and is caught
        // below.
        if (value && !value->isNull())
            applyParameter(parts, parameter, *value, api);
    }
    // This second pass runs after all replacements: a placeholder still in the path means that its
    // argument was absent.
    for (const HTTPOperation::Parameter& parameter : operation.parameters) {
        if (parameter.location == QLatin1String("path") && parts.path.contains(u'{' + parameter.name + u'}'))
            throw HTTPRequestError::missingArgument(parameter.argument);
    }
    // The cookies form a single header, which takes the place of an entry already named Cookie.
    if (!parts.cookies.isEmpty())
        parts.headers[QStringLiteral("Cookie")] = parts.cookies.join(QStringLiteral("; "));
    return parts;
}

} // namespace

Prepared prepare(const CatalogTool& tool, const JSONValue& arguments, const HTTPAPI& api)
{
    if (tool.http)
        return prepareOperation(*tool.http, argumentsObject(arguments), api);
    return prepareRequest(argumentsObject(arguments), api);
}

Prepared prepareOperation(const HTTPOperation& operation, const JSONValue::Object& arguments, const HTTPAPI& api)
{
    OperationParts parts = operationParts(operation, arguments, api);
    Prepared prepared;
    prepared.method = operation.method;
    prepared.url = addressUnderBase(api, parts.path, parts.query);
    const JSONValue* body = member(arguments, QStringLiteral("body"));
    // A body is sent just when the operation declares a content type for it; otherwise the
    // argument is left out without an error.
    if (operation.bodyContentType && body && !body->isNull()) {
        const EncodedBody encoded = encodeBody(*body, operation.bodyContentType);
        checkHeader(QStringLiteral("Content-Type"), encoded.contentType);
        parts.headers[QStringLiteral("Content-Type")] = encoded.contentType;
        prepared.body = encoded.bytes;
    }
    // The headers are moved last, after the body has added its Content-Type to them.
    prepared.headers = std::move(parts.headers);
    return prepared;
}

// Follows the same GET default and upper-casing as requestMethod, but does not check the name
// against the list, so it can answer for a call that preparation would refuse.
QString method(const CatalogTool& tool, const JSONValue& arguments)
{
    if (tool.http)
        return tool.http->method;
    const std::optional<JSONValue> given = arguments[QStringLiteral("method")];
    const std::optional<QString> text = given ? given->stringValue() : std::nullopt;
    return text ? text->toUpper() : QStringLiteral("GET");
}

// Whatever is not listed as read-only counts as changing data, an unknown method name included.
bool changesData(const CatalogTool& tool, const JSONValue& arguments)
{
    return !readOnlyMethods().contains(method(tool, arguments));
}

} // namespace duzudevi::HTTPIntegrations
