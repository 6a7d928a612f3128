/*
 * Wraps Json fragments in a minimal OpenAPI document and runs it through OpenAPIDocument::read, so
 * a test states just the part it is about. soleOperation builds on the other two functions and
 * returns the tool or the exclusion that came out.
 */
#include "OpenAPITestDocuments.h"

#include "Integrations/CatalogTool.h"
#include "Integrations/ExcludedTool.h"
#include "Json/JsonText.h"

#include <stdexcept>

namespace duzudevi::OpenAPITestDocuments {

Json withPaths(Json paths, Json components)
{
    Json document = {{"openapi", "3.0.3"}, {"info", {{"title", "Example"}, {"version", "1.0"}}}, {"paths", std::move(paths)}};
    if (!components.is_null())
        document["components"] = std::move(components);
    return document;
}

OpenAPIDocument read(const Json& document)
{
    return OpenAPIDocument::read(JsonText::compact(document), documentURL, {QStringLiteral("request")});
}

OpenAPIDocument::OperationOutcome soleOperation(const QString& method, const QString& path, const Json& operation,
                                                const Json& components)
{
    // OpenAPI path items use lowercase method keys, so "GET" is stored under "get".
    const Json paths = {{path.toStdString(), {{method.toLower().toStdString(), operation}}}};
    OpenAPIDocument reading = read(withPaths(paths, components));
    // Tools and exclusions are counted together. Once the sum is one, an empty tools list means
    // that excluded.front() exists.
    if (reading.tools.size() + reading.excluded.size() != 1)
        throw std::logic_error("the document did not give exactly one operation");
    if (!reading.tools.empty())
        return reading.tools.front();
    return reading.excluded.front();
}

} // namespace duzudevi::OpenAPITestDocuments
