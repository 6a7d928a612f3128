/*
 * Converts a catalog tool to and from the app's JSON and picks the title to show. toJson and
 * fromJson mirror each other key by key, so a new field has to be added to both or it is lost on
 * the way through.
 */
#include "Integrations/CatalogTool.h"

#include "Integrations/IntegrationCatalog.h"
#include "Integrations/ServerJson.h"
#include "Json/JsonReader.h"

namespace duzudevi {

QString CatalogTool::displayTitle() const
{
    if (const std::optional<QString> shown = ServerJson::nonBlank(title))
        return *shown;
    // Reached only when the tool's own title is absent or blank; a blank title here too falls
    // through to the name.
    if (annotations) {
        if (const std::optional<QString> shown = ServerJson::nonBlank(annotations->title))
            return *shown;
    }
    return IntegrationCatalog::readableName(name);
}

CatalogTool CatalogTool::fromJson(const JsonObjectReader& object)
{
    CatalogTool tool;
    tool.name = object.get<QString>("name");
    tool.title = object.getOptional<QString>("title");
    tool.description = object.getOptional<QString>("description");
    tool.inputSchema = object.get<JSONValue>("inputSchema");
    tool.annotations = object.getOptional<ToolAnnotations>("annotations");
    tool.uiResourceURI = object.getOptional<QString>("uiResourceURI");
    tool.visibility = object.getOptional<QStringList>("visibility");
    tool.http = object.getOptional<HTTPOperation>("http");
    return tool;
}

Json CatalogTool::toJson() const
{
    Json json{{"name", name}, {"inputSchema", inputSchema.toJson()}};
    if (title)
        json["title"] = *title;
    if (description)
        json["description"] = *description;
    if (annotations)
        json["annotations"] = annotations->toJson();
    if (uiResourceURI)
        json["uiResourceURI"] = *uiResourceURI;
    // An absent list leaves the key out, which keeps it distinct from a list that is present but
    // empty.
    if (visibility)
        json["visibility"] = encodeJson(*visibility);
    if (http)
        json["http"] = http->toJson();
    return json;
}

} // namespace duzudevi
