/*
 * Reads an OpenAPI 3 document into tools and left-out operations, together with its title,
 * version, description and first server. The bytes are checked first, and a document that fails
 * throws before anything is collected. Paths are then walked in sorted order and their methods in
 * a fixed order, each operation going through operationTool with one shared set of taken names.
 * The remaining functions settle tool names and body types and supply fixed lists.
 */
#include "OpenAPI/OpenAPIDocument.h"

#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"
#include "Json/UntypedJson.h"
#include "OpenAPI/HTTPIntegrations.h"
#include "Text/PlainTextOrder.h"

#include <array>

namespace duzudevi {

namespace {

// The order in which a path item's operations are read.
const std::array<std::string_view, 8> operationMethods{"get", "put", "post", "delete", "options", "head", "patch", "trace"};

// Parses the bytes and lets through only an object that declares version 3; the kind of the error
// tells which check failed.
Json decodedDocument(const QByteArray& data)
{
    Json root;
    try {
        root = JsonText::parse(data);
    } catch (const JsonDecodeError&) {
        throw OpenAPIReadError(OpenAPIReadError::Kind::notJSON);
    }
    // Valid JSON that is not an object, such as a list, is reported in the same way as broken
    // JSON.
    if (!root.is_object())
        throw OpenAPIReadError(OpenAPIReadError::Kind::notJSON);
    // Checked first: a document naming both versions is still Swagger.
    if (root.contains("swagger"))
        throw OpenAPIReadError(OpenAPIReadError::Kind::swagger);
    const std::optional<QString> version = UntypedJson::stringMember(root, "openapi");
    // The dot matters: "3.0.3" and "3.1.0" pass, while "3" and "30.1" do not.
    if (!version || !version->startsWith(QLatin1String("3.")))
        throw OpenAPIReadError(OpenAPIReadError::Kind::notOpenAPI);
    return root;
}

// The outcome is taken by value so that the tool or the exclusion can be moved into its list.
void addOutcome(OpenAPIDocument& reading, OpenAPIDocument::OperationOutcome outcome)
{
    if (auto* tool = std::get_if<CatalogTool>(&outcome))
        reading.tools.push_back(std::move(*tool));
    else
        reading.excluded.push_back(std::get<ExcludedTool>(std::move(outcome)));
}

void readPathItem(OpenAPIDocument& reading, const QString& path, const Json& pathItem, const Json& document,
                  QSet<QString>& reservedNames)
{
    const Json* parameters = UntypedJson::arrayMember(pathItem, "parameters");
    // A default Json is null, which operationTool takes to mean that the path item has no
    // parameters of its own.
    const Json noParameters;
    // The order decides more than the listing: every operation adds its name to reservedNames, so
    // an earlier one has first pick when two would get the same name.
    for (const std::string_view method : operationMethods) {
        const Json* operation = UntypedJson::objectMember(pathItem, method);
        if (!operation)
            continue;
        // The document's keys are lower case, but operationTool expects "GET" for "get".
        const QString upperMethod = QString::fromLatin1(method.data(), static_cast<qsizetype>(method.size())).toUpper();
        addOutcome(reading, OpenAPIDocument::operationTool(upperMethod, path, *operation,
                                                           parameters ? *parameters : noParameters, document,
                                                           reservedNames));
    }
}

void readPaths(OpenAPIDocument& reading, const Json& document, QSet<QString>& reservedNames)
{
    const Json* paths = UntypedJson::objectMember(document, "paths");
    if (!paths)
        return;
    // Sorting keeps the outcome, including who gets a contested name, independent of the order of
    // members in the document.
    for (const QString& path : PlainTextOrder::sortedMemberNames(*paths)) {
        // A path item may itself be a reference. One that still is no object after resolving is
        // skipped and leaves no entry in either list.
        const Json& pathItem = OpenAPIDocument::resolve(paths->at(path.toStdString()), document);
        if (pathItem.is_object())
            readPathItem(reading, path, pathItem, document, reservedNames);
    }
}

void readInfo(OpenAPIDocument& reading, const Json& document)
{
    const Json* info = UntypedJson::objectMember(document, "info");
    if (!info)
        return;
    reading.title = UntypedJson::stringMember(*info, "title");
    reading.version = UntypedJson::stringMember(*info, "version");
    reading.description = UntypedJson::stringMember(*info, "description");
}

// Only the first server is considered; when it yields no address, later ones are not tried.
void readFirstServer(OpenAPIDocument& reading, const Json& document, const QUrl& documentURL)
{
    const Json* servers = UntypedJson::arrayMember(document, "servers");
    if (servers && !servers->empty())
        reading.serverURL = OpenAPIDocument::readServerURL(servers->front(), documentURL);
}

} // namespace

// The set is the caller's copy to give: names taken during the reading are added to this parameter
// and do not reach the caller's own set.
OpenAPIDocument OpenAPIDocument::read(const QByteArray& data, const QUrl& documentURL, QSet<QString> reservedNames)
{
    const Json document = decodedDocument(data);
    OpenAPIDocument reading;
    readPaths(reading, document, reservedNames);
    readInfo(reading, document);
    readFirstServer(reading, document, documentURL);
    return reading;
}

// "GET" and "/users/{id}/repos" give "get_users_id_repos", and the path "/" gives just "get".
// Names are not unique, since "/a/b" and "/a_b" both end in "a_b"; the path's letters keep their
// case.
QString OpenAPIDocument::derivedToolName(const QString& method, const QString& path)
{
    QString name = method.toLower();
    QString run;
    const auto endRun = [&] {
        if (!run.isEmpty())
            name += QLatin1Char('_') + run;
        run.clear();
    };
    // Walking whole code points keeps characters outside the basic plane from being tested as two
    // surrogate halves.
    for (const char32_t character : path.toUcs4()) {
        // A combining mark belongs to the letter before it ("e" and U+0301 are one "é").
        const bool continuesRun = !run.isEmpty() && QChar::isMark(character);
        if (QChar::isLetterOrNumber(character) || continuesRun)
            run += QString::fromUcs4(&character, 1);
        else
            endRun();
    }
    // The last run has no separator after it, so without this call "/users" would give only "get".
    endRun();
    return name;
}

// Prefers JSON, then a form, then text, and otherwise takes the first name in sorted order. From
// "text/plain" and "application/vnd.api+json" it picks the latter.
std::optional<QString> OpenAPIDocument::chooseContentType(const QStringList& mediaTypes)
{
    const QStringList ordered = PlainTextOrder::sorted(mediaTypes);
    // Names are compared in lower case but returned as the document spells them; among several
    // matches the first in sorted order wins.
    const auto firstWhere = [&](const auto& matches) -> std::optional<QString> {
        for (const QString& name : ordered) {
            if (matches(name.toLower()))
                return name;
        }
        return std::nullopt;
    };
    // A name with a parameter, such as "application/json; charset=utf-8", does not match here.
    if (auto json = firstWhere([](const QString& type) {
            return type == QLatin1String("application/json") || type.endsWith(QLatin1String("+json"));
        }))
        return json;
    if (auto form = firstWhere([](const QString& type) { return type == QLatin1String("application/x-www-form-urlencoded"); }))
        return form;
    if (auto text = firstWhere([](const QString& type) { return type.startsWith(QLatin1String("text/")); }))
        return text;
    // front needs at least one name, so an empty list has to leave before it.
    if (ordered.isEmpty())
        return std::nullopt;
    return ordered.front();
}

const QStringList& OpenAPIDocument::parameterLocations()
{
    static const QStringList locations{QStringLiteral("path"), QStringLiteral("query"), QStringLiteral("header"),
                                       QStringLiteral("cookie")};
    return locations;
}

const QStringList& OpenAPIDocument::reservedHeaderParameters()
{
    static const QStringList headers{QStringLiteral("accept"), QStringLiteral("content-type"),
                                     QStringLiteral("authorization")};
    return headers;
}

// Forwards to the shared list, so that the document's tools and the request tool agree on what
// only reads.
const QStringList& OpenAPIDocument::readOnlyMethods()
{
    return HTTPIntegrations::readOnlyMethods();
}

} // namespace duzudevi
