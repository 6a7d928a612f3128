/*
 * Builds the JSON definitions of the tools through which the model finds integration tools, calls
 * them and reads their long results. Each builder fills a properties object and wraps it in an
 * object schema, and metaToolDefinitions picks the set that fits the loading mode. The defaults
 * quoted in the texts come from the shared constants, so changing a constant changes what the
 * model is told.
 */
#include "Core/Integrations/AgentTools/MetaToolDefinitions.h"

#include <QLocale>

namespace vosk::IntegrationTools {

namespace {

using duzudevi::Json;

Json property(const char* type, const QString& description)
{
    return Json{{"type", type}, {"description", description}};
}

Json definition(const QString& name, const QString& description, Json inputSchema)
{
    return Json{{"name", name}, {"description", description}, {"input_schema", std::move(inputSchema)}};
}

QString localPageSize()
{
    // A default-constructed QLocale is the application's default locale, so the digits and their
    // grouping follow it.
    return QLocale().toString(outputPageSize);
}

} // namespace

Json searchDefinition()
{
    Json properties = Json::object();
    properties["query"] =
        property("string", QStringLiteral("Words for what you want to do (\"create issue\"), or a tool's name."));
    properties["integration"] =
        property("string", QStringLiteral("An integration's id, as INTEGRATIONS lists it, to search its tools alone. "
                                          "Without a query, lists them all by name and title."));
    properties["limit"] = property(
        "integer", QStringLiteral("How many matches to return. Default %1.").arg(defaultSearchMatchCount));
    // Nothing is marked as required, because either argument is useful alone: a query searches all
    // integrations, and an integration without a query lists its tools.
    return definition(
        searchToolName,
        QStringLiteral("Find tools of the services the user connected, listed under INTEGRATIONS in your "
                       "instructions. Their tools are not in your tool list: each match comes back whole, with its "
                       "name, its integration, its description, its input schema and whether it only reads, and you "
                       "call it with call_integration_tool. Search by what you want to do or by a tool's name; give "
                       "integration alone to list all of that integration's tools."),
        Json{{"type", "object"}, {"properties", std::move(properties)}});
}

Json callDefinition()
{
    Json properties = Json::object();
    properties["tool"] = property("string", QStringLiteral("The tool's name, as the search gave it."));
    // Declared as a bare object because its shape differs from tool to tool; the model takes it
    // from the schema that the search returned.
    properties["arguments"] = property("object", QStringLiteral("The tool's arguments, fitting its input schema."));
    // Only "tool" is required, so a tool that takes no input can be called without "arguments".
    // The text spells out the search tool's name, so renaming searchToolName means changing this
    // text too.
    return definition(
        callToolName,
        QStringLiteral("Call one of an integration's tools, by the name search_integration_tools gave "
                       "(tracker__create_issue), with arguments that fit its input schema. Search for the tool first "
                       "unless its definition is already in this conversation. A tool that changes something may "
                       "first ask the user to allow it; the call then waits for their answer."),
        Json{{"type", "object"}, {"properties", std::move(properties)}, {"required", Json::array({"tool"})}});
}

Json readOutputDefinition()
{
    Json properties = Json::object();
    properties["id"] = property("string", QStringLiteral("The output's id, as the call gave it."));
    properties["offset"] = property("integer", QStringLiteral("Line number to start from, 1-based. Default 1."));
    properties["limit"] = property("integer", QStringLiteral("Number of lines to read. Default %1.").arg(localPageSize()));
    properties["pattern"] = property("string", QStringLiteral("A regular expression (or plain text) to find lines by, "
                                                              "ignoring case, instead of reading them in order."));
    // The page size appears here and under "limit", both times through localPageSize, so the two
    // texts agree.
    return definition(
        readOutputToolName,
        QStringLiteral("Read an integration tool's result that was too long for the context, by the id the call "
                       "gave. Returns up to %1 lines from offset, numbered, as read_file does; with pattern, the lines "
                       "that match it instead.")
            .arg(localPageSize()),
        Json{{"type", "object"}, {"properties", std::move(properties)}, {"required", Json::array({"id"})}});
}

Json searchAndLoadDefinition()
{
    Json properties = Json::object();
    properties["query"] = property(
        "string", QStringLiteral("Words for what you want to do, or the names of the tools to load, separated by spaces."));
    properties["integration"] =
        property("string", QStringLiteral("An integration's id, as INTEGRATIONS lists it, to search its tools alone."));
    // The limit is described for word searches only; tools asked for by name are meant to load in
    // full number.
    properties["limit"] = property(
        "integer",
        QStringLiteral("How many tools to load at most when searching by words. Default %1.").arg(defaultLoadCount));
    // Unlike in searchDefinition, the query is required: this form offers no listing of an
    // integration by its id alone. Arguments beyond the three are ruled out by the schema.
    return definition(
        loadingSearchName,
        QStringLiteral("Find and load tools of the services the user connected, listed under INTEGRATIONS in your "
                       "instructions. Their tools are not in your tool list until a search loads them; then call one "
                       "by its name like any other tool. Search by what you want to do (\"create issue\"), or name the "
                       "tools you want (tracker__create_issue tracker__list_issues) to load exactly those."),
        Json{{"type", "object"},
             {"properties", std::move(properties)},
             {"required", Json::array({"query"})},
             {"additionalProperties", false}});
}

std::vector<Json> metaToolDefinitions(duzudevi::ToolLoading loading)
{
    // Loaded tools are called by their own names, so this mode needs no call tool. In the other
    // mode the search only describes tools, so the search and call definitions must be offered
    // together. Long results can occur in both, hence the shared reader.
    if (loading == duzudevi::ToolLoading::onDemand)
        return {searchAndLoadDefinition(), readOutputDefinition()};
    return {searchDefinition(), callDefinition(), readOutputDefinition()};
}

} // namespace vosk::IntegrationTools
