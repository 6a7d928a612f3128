/*
 * Describes a web API's general "request" tool, with its input schema and its text for the model,
 * and holds the method and header lists that go with it. The schema's choice of methods is built
 * from the same list that methods returns.
 */
#include "OpenAPI/HTTPIntegrations.h"

#include "Integrations/CatalogTool.h"

namespace duzudevi::HTTPIntegrations {

namespace {

Json textProperty(const QString& description)
{
    return {{"type", "string"}, {"description", description}};
}

// An object with free member names whose values must all be strings.
Json textMapProperty(const QString& description)
{
    return {{"type", "object"}, {"additionalProperties", {{"type", "string"}}}, {"description", description}};
}

Json methodProperty()
{
    Json names = Json::array();
    // Filled from methods, so a method added there appears in the schema too.
    for (const QString& method : methods())
        names.push_back(method);
    return {{"type", "string"}, {"enum", names}, {"description", "GET by default."}};
}

Json requestToolSchema(const QString& base)
{
    // The body has no "type", since it may be an object, an array or text.
    const Json properties = {
        {"method", methodProperty()},
        {"path", textProperty(QStringLiteral("The path under %1, with a query string if you like: /users/42?expand=teams.").arg(base))},
        {"query", textMapProperty(QStringLiteral("Query parameters, added to the path's own."))},
        {"headers", textMapProperty(QStringLiteral("Headers to send besides the credentials, which are added for you."))},
        {"body", {{"description", "The body: JSON (an object or an array) or text."}}},
        {"content_type", textProperty(QStringLiteral("The body's type. By default application/json for JSON and text/plain for text."))},
    };
    // Only the path is required, and members other than the six above are not allowed.
    return {{"type", "object"}, {"properties", properties}, {"required", {"path"}}, {"additionalProperties", false}};
}

} // namespace

const QStringList& methods()
{
    static const QStringList names{QStringLiteral("GET"),    QStringLiteral("POST"), QStringLiteral("PUT"),
                                   QStringLiteral("PATCH"),  QStringLiteral("DELETE"), QStringLiteral("HEAD"),
                                   QStringLiteral("OPTIONS")};
    return names;
}

// The entries are lower case and QStringList compares case-sensitively by default, so "Cookie" has
// to be lowered before it is looked up here.
const QStringList& refusedHeaders()
{
    static const QStringList names{QStringLiteral("authorization"), QStringLiteral("proxy-authorization"),
                                   QStringLiteral("cookie"), QStringLiteral("host"), QStringLiteral("content-length")};
    return names;
}

// The description in requestTool names these three methods in its own words, so a change here
// needs one there.
const QStringList& readOnlyMethods()
{
    static const QStringList names{QStringLiteral("GET"), QStringLiteral("HEAD"), QStringLiteral("OPTIONS")};
    return names;
}

CatalogTool requestTool(const QString& apiName, const QUrl& baseURL)
{
    // Percent-encoded, and used both in the description and in the schema's text for the path.
    const QString base = baseURL.toString(QUrl::FullyEncoded);
    CatalogTool tool;
    tool.name = QStringLiteral("request");
    tool.title = QStringLiteral("Send request");
    // Both values go into one arg call, which replaces in a single pass: an API name that itself
    // contains "%2" is left as it is.
    tool.description = QStringLiteral("Send an HTTP request to %1, at an address under %2. Tarnwick signs it with the "
                                      "user's credentials for the API: never put one in the request. Answers with the "
                                      "status, the headers and the body. GET, HEAD and OPTIONS only read; any other "
                                      "method may first ask the user.")
                           .arg(apiName, base);
    tool.inputSchema = JSONValue::fromAny(requestToolSchema(base));
    return tool;
}

} // namespace duzudevi::HTTPIntegrations
