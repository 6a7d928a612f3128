/*
 * Turns one operation of an OpenAPI document into a tool, or into an excluded entry with a reason.
 * operationTool first takes a name, then reads the parameters, builds the arguments from them,
 * adds the request body and puts the schema, description and HTTP details together. ToolInput
 * carries the growing result between these steps. The caller's set of taken names links one
 * operation to the next, so the order of calls decides which operation gets a contested name
 * unchanged.
 */
#include "OpenAPI/OpenAPIDocument.h"

#include "Json/UntypedJson.h"
#include "OpenAPI/HTTPIntegrations.h"
#include "Text/PlainTextOrder.h"

namespace duzudevi {

namespace {

const QString noNameOrPlace = QStringLiteral("a parameter has no name or place");
const QString noContentType = QStringLiteral("its request body has no content type");
const QString bodyArgument = QStringLiteral("body");

// One parameter the tool keeps, as read from the document.
struct OperationParameter {
    QString name;
    QString location;
    Json schema;
    std::optional<QString> description;
    bool required = false;
};

// Returns the base name if it is free, otherwise the first free one with a number from 2 upwards:
// with "list" and "list_2" taken, another "list" becomes "list_3". The result is added to the set,
// so names stay distinct as long as the caller passes the same set for each operation.
QString takeName(const QString& base, QSet<QString>& reservedNames)
{
    QString name = base;
    for (int suffix = 2; reservedNames.contains(name); ++suffix)
        name = base + QStringLiteral("_%1").arg(suffix);
    reservedNames.insert(name);
    return name;
}

// An empty operationId counts as missing, and the name is then derived from the method and path.
QString baseNameOf(const QString& method, const QString& path, const Json& operation)
{
    if (std::optional<QString> operationId = UntypedJson::nonEmptyStringMember(operation, "operationId"))
        return *operationId;
    return OpenAPIDocument::derivedToolName(method, path);
}

// Headers the application sets itself never become arguments: the request's
// own framing and the credentials, which a model must not choose.
bool isWithheldHeader(const QString& name)
{
    const QString lowerName = name.toLower();
    // The lookup uses the lower-cased name, so an entry of either set must be in lower case to
    // match.
    return OpenAPIDocument::reservedHeaderParameters().contains(lowerName)
        || HTTPIntegrations::refusedHeaders().contains(lowerName);
}

// A member that is the boolean true; any other value or type counts as false.
bool isTrue(const Json& object, std::string_view member)
{
    const Json* value = UntypedJson::member(object, member);
    return value && value->is_boolean() && value->get<bool>();
}

// The schema of a media type entry of a "content" object, inlined; an empty
// object when it has none.
Json mediaTypeSchema(const Json& content, const QString& mediaType, const Json& document)
{
    // at() throws for a missing key, so the media type must be spelled exactly as a member of the
    // content object.
    const Json* schema = UntypedJson::member(content.at(mediaType.toStdString()), "schema");
    return schema ? OpenAPIDocument::inlined(*schema, {}, document) : Json::object();
}

// A "schema" member wins over "content". When "content" lists several media types, the first in
// sorted order is used, which keeps the result the same from run to run. With neither, or with an
// empty "content", the schema is an empty object, which accepts any value.
Json parameterSchema(const Json& parameter, const Json& document)
{
    if (const Json* schema = UntypedJson::member(parameter, "schema"))
        return OpenAPIDocument::inlined(*schema, {}, document);
    const Json* content = UntypedJson::objectMember(parameter, "content");
    if (!content || content->empty())
        return Json::object();
    return mediaTypeSchema(*content, PlainTextOrder::sortedMemberNames(*content).front(), document);
}

// A parameter without a string "name" and a known "in" cannot be sent.
bool hasNameAndPlace(const Json& parameter)
{
    const std::optional<QString> location = UntypedJson::stringMember(parameter, "in");
    return UntypedJson::stringMember(parameter, "name") && location
        && OpenAPIDocument::parameterLocations().contains(*location);
}

// The location matters as well as the name: a query parameter that shares its name with a withheld
// header is kept.
bool isWithheld(const Json& parameter)
{
    return UntypedJson::stringMemberOrEmpty(parameter, "in") == QLatin1String("header")
        && isWithheldHeader(UntypedJson::stringMemberOrEmpty(parameter, "name"));
}

// Expects a resolved parameter that passed hasNameAndPlace, since a missing name or location would
// quietly become an empty string here. A path parameter is required whatever its "required" member
// says, because the path cannot be filled in without it.
OperationParameter readParameter(const Json& parameter, const Json& document)
{
    const QString location = UntypedJson::stringMemberOrEmpty(parameter, "in");
    return OperationParameter{
        .name = UntypedJson::stringMemberOrEmpty(parameter, "name"),
        .location = location,
        .schema = parameterSchema(parameter, document),
        .description = UntypedJson::stringMember(parameter, "description"),
        .required = location == QLatin1String("path") || isTrue(parameter, "required"),
    };
}

// Path-level parameters, then the operation's own; a later one with the same
// name and location replaces the earlier and takes the later position. None
// when a parameter cannot be sent, which makes the operation unusable.
std::optional<std::vector<OperationParameter>> readParameters(const Json& pathParameters, const Json& operation,
                                                             const Json& document)
{
    std::vector<OperationParameter> kept;
    // The order of this list is what lets the operation override the path. With "limit" and "id"
    // at path level and a "limit" in the same place on the operation, the result is "id", then the
    // operation's "limit".
    for (const Json* declared : {&pathParameters, UntypedJson::member(operation, "parameters")}) {
        if (!declared || !declared->is_array())
            continue;
        for (const Json& entry : *declared) {
            // The reference points into the document or at the entry itself, so nothing is copied
            // until readParameter.
            const Json& parameter = OpenAPIDocument::resolve(entry, document);
            // This check comes before the withheld one: a header without a name rejects the
            // operation, while a withheld header is skipped and leaves the operation usable.
            if (!hasNameAndPlace(parameter))
                return std::nullopt;
            if (isWithheld(parameter))
                continue;
            OperationParameter read = readParameter(parameter, document);
            std::erase_if(kept, [&](const OperationParameter& earlier) {
                return earlier.name == read.name && earlier.location == read.location;
            });
            kept.push_back(std::move(read));
        }
    }
    return kept;
}

// A name used in two places, or the name "body", is told apart by its place.
QString argumentOf(const OperationParameter& parameter, const std::vector<OperationParameter>& kept)
{
    // Both sides of a clash are renamed, as each sees the other: "id" in the path and in the query
    // become "path_id" and "query_id". Entries with equal name and location were already merged by
    // readParameters, so a differing location is the one case to look for.
    const bool sharedName = std::any_of(kept.begin(), kept.end(), [&](const OperationParameter& other) {
        return other.name == parameter.name && other.location != parameter.location;
    });
    if (sharedName || parameter.name == bodyArgument)
        return parameter.location + QLatin1Char('_') + parameter.name;
    return parameter.name;
}

// A description inside the schema wins over the one next to it. A schema that is not an object,
// such as the boolean true, has no place for a description and stays as it is.
void describeSchema(Json& schema, const std::optional<QString>& description)
{
    if (description && schema.is_object() && !schema.contains("description"))
        schema["description"] = *description;
}

// The arguments of a tool in two forms: properties and required become the schema shown to the
// model, while parameters tells where each argument goes in the request. The body has no entry in
// parameters; a set bodyContentType is the sign that there is one.
struct ToolInput {
    Json properties = Json::object();
    QStringList required;
    std::vector<HTTPOperation::Parameter> parameters;
    std::optional<QString> bodyContentType;

    // Keeps the order of first mention and adds an argument once.
    void require(const QString& argument)
    {
        if (!required.contains(argument))
            required.append(argument);
    }
};

// Needs the complete list at once, because argumentOf compares each parameter with all the others
// to find shared names.
ToolInput inputOf(const std::vector<OperationParameter>& kept)
{
    ToolInput input;
    for (const OperationParameter& parameter : kept) {
        const QString argument = argumentOf(parameter, kept);
        Json schema = parameter.schema;
        describeSchema(schema, parameter.description);
        input.properties[argument.toStdString()] = std::move(schema);
        if (parameter.required)
            input.require(argument);
        // Keeps the original name next to the argument name, so that an argument "query_id" can
        // still be sent as "id".
        input.parameters.push_back({.name = parameter.name, .location = parameter.location, .argument = argument});
    }
    return input;
}

// Adds the request body as the argument "body"; false when it names no media type.
bool addRequestBody(ToolInput& input, const Json& operation, const Json& document)
{
    const Json* declared = UntypedJson::member(operation, "requestBody");
    if (!declared)
        return true;
    const Json& requestBody = OpenAPIDocument::resolve(*declared, document);
    const Json* content = UntypedJson::objectMember(requestBody, "content");
    const std::optional<QString> mediaType = content ? OpenAPIDocument::chooseContentType(PlainTextOrder::sortedMemberNames(*content))
                                                     : std::nullopt;
    if (!mediaType)
        return false;
    // A media type can be present only when content is not null, so the pointer may be followed
    // here.
    Json schema = mediaTypeSchema(*content, *mediaType, document);
    describeSchema(schema, UntypedJson::stringMember(requestBody, "description"));
    input.properties[bodyArgument.toStdString()] = std::move(schema);
    if (isTrue(requestBody, "required"))
        input.require(bodyArgument);
    input.bodyContentType = mediaType;
    return true;
}

// The "required" member is left out when no argument is required, instead of being written as an
// empty array.
Json inputSchemaOf(const ToolInput& input)
{
    Json schema = {{"type", "object"}, {"properties", input.properties}};
    if (!input.required.isEmpty()) {
        Json required = Json::array();
        for (const QString& argument : input.required)
            required.push_back(argument);
        schema["required"] = std::move(required);
    }
    return schema;
}

// Text made up of white space alone counts as missing, so it leaves no blank paragraph in a
// description.
std::optional<QString> trimmedText(const Json& operation, std::string_view member)
{
    const std::optional<QString> text = UntypedJson::stringMember(operation, member);
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text->trimmed();
}

// Starts with the method and path, then adds the summary and description as paragraphs, and last
// the body's content type. A text already contained in what has been written is skipped: if
// summary and description both read "List pets", it appears once.
QString descriptionOf(const QString& method, const QString& path, const Json& operation,
                      const std::optional<QString>& bodyContentType)
{
    QString description = method + QLatin1Char(' ') + path;
    if (isTrue(operation, "deprecated"))
        description += QLatin1String(" (deprecated)");
    for (const std::string_view member : {std::string_view("summary"), std::string_view("description")}) {
        const std::optional<QString> text = trimmedText(operation, member);
        if (text && !description.contains(*text))
            description += QLatin1String("\n\n") + *text;
    }
    if (bodyContentType)
        description += QLatin1String("\n\nIts body is ") + *bodyContentType + QLatin1Char('.');
    return description;
}

// For other methods the annotations are absent altogether, which says nothing about them, rather
// than a hint set to false.
std::optional<ToolAnnotations> annotationsOf(const QString& method)
{
    if (!OpenAPIDocument::readOnlyMethods().contains(method))
        return std::nullopt;
    ToolAnnotations annotations;
    annotations.readOnlyHint = true;
    return annotations;
}

} // namespace

OpenAPIDocument::OperationOutcome OpenAPIDocument::operationTool(const QString& method, const QString& path,
                                                                 const Json& operation, const Json& pathParameters,
                                                                 const Json& document, QSet<QString>& reservedNames)
{
    // The name is taken before anything can fail, so an excluded operation holds its name too, and
    // a later operation with the same base name gets a numbered one.
    const QString name = takeName(baseNameOf(method, path, operation), reservedNames);
    const std::optional<std::vector<OperationParameter>> kept = readParameters(pathParameters, operation, document);
    if (!kept)
        return ExcludedTool{.name = name, .reason = noNameOrPlace};
    ToolInput input = inputOf(*kept);
    if (!addRequestBody(input, operation, document))
        return ExcludedTool{.name = name, .reason = noContentType};

    CatalogTool tool;
    tool.name = name;
    tool.title = trimmedText(operation, "summary");
    tool.description = descriptionOf(method, path, operation, input.bodyContentType);
    tool.inputSchema = JSONValue::fromAny(inputSchemaOf(input));
    tool.annotations = annotationsOf(method);
    tool.http = HTTPOperation{
        .method = method,
        .path = path,
        .parameters = std::move(input.parameters),
        .bodyContentType = input.bodyContentType,
    };
    return tool;
}

} // namespace duzudevi
