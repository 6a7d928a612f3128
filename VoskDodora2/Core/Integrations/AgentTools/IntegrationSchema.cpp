#include "Core/Integrations/AgentTools/IntegrationSchema.h"

#include <array>

namespace vosk::IntegrationTools {

namespace {

using duzudevi::JSONValue;
using Object = JSONValue::Object;
using Array = JSONValue::Array;

const std::array<QString, 3> combinators{QStringLiteral("anyOf"), QStringLiteral("oneOf"), QStringLiteral("allOf")};
const std::array<QString, 2> definitionKeys{QStringLiteral("$defs"), QStringLiteral("definitions")};

const JSONValue* member(const Object& object, const QString& key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &found->second;
}

bool hasAny(const Object& object, std::initializer_list<QString> keys)
{
    for (const QString& key : keys) {
        if (object.contains(key))
            return true;
    }
    return false;
}

Object normalizedMembers(const Object& members)
{
    Object normalized;
    for (const auto& [key, value] : members)
        normalized.emplace_hint(normalized.end(), key, normalizeSchema(value));
    return normalized;
}

Array normalizedElements(const Array& elements)
{
    Array normalized;
    normalized.reserve(elements.size());
    for (const JSONValue& element : elements)
        normalized.push_back(normalizeSchema(element));
    return normalized;
}

// An array of item schemas as the single schema every item must fit.
JSONValue itemsFromArray(const Array& elements)
{
    if (elements.empty())
        return JSONValue(Object{});
    if (elements.size() == 1)
        return normalizeSchema(elements.front());
    return JSONValue(Object{{QStringLiteral("anyOf"), JSONValue(normalizedElements(elements))}});
}

void copyReference(const Object& source, Object& target)
{
    const JSONValue* reference = member(source, QStringLiteral("$ref"));
    if (!reference)
        return;
    if (const std::optional<QString> text = reference->stringValue(); text && text->startsWith(u'#'))
        target.emplace(QStringLiteral("$ref"), *reference);
}

void copyEnumeration(const Object& source, Object& target)
{
    if (const JSONValue* values = member(source, QStringLiteral("enum"))) {
        if (const Array* elements = values->arrayValue(); elements && !elements->empty()) {
            target.emplace(QStringLiteral("enum"), *values);
            return;
        }
    }
    if (const JSONValue* constant = member(source, QStringLiteral("const")))
        target.emplace(QStringLiteral("enum"), JSONValue(Array{*constant}));
}

void copyObjectKeywords(const Object& source, Object& target)
{
    if (const JSONValue* properties = member(source, QStringLiteral("properties"))) {
        if (const Object* members = properties->objectValue())
            target.emplace(QStringLiteral("properties"), JSONValue(normalizedMembers(*members)));
    }
    if (const JSONValue* required = member(source, QStringLiteral("required")); required && required->arrayValue()) {
        Array names;
        for (const JSONValue& name : *required->arrayValue()) {
            if (name.kind() == JSONValue::Kind::string)
                names.push_back(name);
        }
        if (!names.empty())
            target.emplace(QStringLiteral("required"), JSONValue(std::move(names)));
    }
    if (const JSONValue* additional = member(source, QStringLiteral("additionalProperties"))) {
        if (additional->objectValue())
            target.emplace(QStringLiteral("additionalProperties"), normalizeSchema(*additional));
        else if (additional->boolValue())
            target.emplace(QStringLiteral("additionalProperties"), *additional);
    }
}

void copyArrayKeywords(const Object& source, Object& target)
{
    if (const JSONValue* items = member(source, QStringLiteral("items"))) {
        const Array* elements = items->arrayValue();
        target.emplace(QStringLiteral("items"), elements ? itemsFromArray(*elements) : normalizeSchema(*items));
    } else if (const JSONValue* prefix = member(source, QStringLiteral("prefixItems"))) {
        if (const Array* elements = prefix->arrayValue(); elements && !elements->empty())
            target.emplace(QStringLiteral("items"), itemsFromArray(*elements));
    }
    if (const JSONValue* minimum = member(source, QStringLiteral("minItems"))) {
        if (const std::optional<qint64> count = minimum->intValue(); count && *count >= 0)
            target.emplace(QStringLiteral("minItems"), JSONValue(*count));
    }
}

void copyCombinatorsAndDefinitions(const Object& source, Object& target)
{
    for (const QString& key : combinators) {
        if (const JSONValue* alternatives = member(source, key)) {
            if (const Array* elements = alternatives->arrayValue(); elements && !elements->empty())
                target.emplace(key, JSONValue(normalizedElements(*elements)));
        }
    }
    for (const QString& key : definitionKeys) {
        if (const JSONValue* definitions = member(source, key)) {
            if (const Object* members = definitions->objectValue())
                target.emplace(key, JSONValue(normalizedMembers(*members)));
        }
    }
}

// The one type a schema without a usable "type" implies, if any.
std::optional<QString> inferredTypeName(const Object& source, const Object& normalized)
{
    if (hasAny(source, {QStringLiteral("properties"), QStringLiteral("required"), QStringLiteral("additionalProperties")}))
        return QStringLiteral("object");
    if (hasAny(source, {QStringLiteral("items"), QStringLiteral("prefixItems")}))
        return QStringLiteral("array");
    if (normalized.contains(QStringLiteral("enum")) || source.contains(QStringLiteral("format")))
        return QStringLiteral("string");
    if (hasAny(source, {QStringLiteral("minimum"), QStringLiteral("maximum"), QStringLiteral("exclusiveMinimum"),
                        QStringLiteral("exclusiveMaximum"), QStringLiteral("multipleOf")}))
        return QStringLiteral("number");
    return std::nullopt;
}

void setTypes(const QStringList& names, Object& target)
{
    if (names.size() == 1) {
        target.insert_or_assign(QStringLiteral("type"), JSONValue(names.front()));
    } else {
        Array elements;
        for (const QString& name : names)
            elements.emplace_back(name);
        target.insert_or_assign(QStringLiteral("type"), JSONValue(std::move(elements)));
    }
    if (names.contains(QStringLiteral("object")))
        target.try_emplace(QStringLiteral("properties"), JSONValue(Object{}));
    if (names.contains(QStringLiteral("array")))
        target.try_emplace(QStringLiteral("items"), JSONValue(Object{{QStringLiteral("type"), JSONValue("string")}}));
}

JSONValue normalizeObject(const Object& source)
{
    Object normalized;
    copyReference(source, normalized);
    if (const JSONValue* description = member(source, QStringLiteral("description")); description && description->stringValue())
        normalized.emplace(QStringLiteral("description"), *description);
    copyEnumeration(source, normalized);
    copyObjectKeywords(source, normalized);
    copyArrayKeywords(source, normalized);
    copyCombinatorsAndDefinitions(source, normalized);

    const JSONValue* type = member(source, QStringLiteral("type"));
    QStringList names = schemaTypeNames(type ? std::optional<JSONValue>(*type) : std::nullopt);
    if (names.isEmpty()) {
        if (hasAny(normalized, {QStringLiteral("$ref"), combinators[0], combinators[1], combinators[2]}))
            return JSONValue(std::move(normalized));
        const std::optional<QString> inferred = inferredTypeName(source, normalized);
        if (!inferred)
            return JSONValue(untypedSchemaRemainder(normalized));
        names.append(*inferred);
    }
    setTypes(names, normalized);
    return JSONValue(std::move(normalized));
}

// Every alternative's properties not named yet join the collection, first schema kept.
void collectAlternativeProperties(const JSONValue& alternatives, Object& properties)
{
    const Array* elements = alternatives.arrayValue();
    if (!elements)
        return;
    for (const JSONValue& element : *elements) {
        const std::optional<JSONValue> members = element[QStringLiteral("properties")];
        if (!members || !members->objectValue())
            continue;
        for (const auto& [name, schema] : *members->objectValue())
            properties.try_emplace(name, schema);
    }
}

} // namespace

const QSet<QString>& jsonSchemaTypeNames()
{
    static const QSet<QString> names{
        QStringLiteral("string"), QStringLiteral("number"), QStringLiteral("integer"), QStringLiteral("boolean"),
        QStringLiteral("object"), QStringLiteral("array"),  QStringLiteral("null"),
    };
    return names;
}

QStringList schemaTypeNames(const std::optional<JSONValue>& type)
{
    QStringList names;
    const auto take = [&names](const JSONValue& value) {
        const std::optional<QString> name = value.stringValue();
        if (name && jsonSchemaTypeNames().contains(*name) && !names.contains(*name))
            names.append(*name);
    };
    if (!type)
        return names;
    if (const Array* elements = type->arrayValue()) {
        for (const JSONValue& element : *elements)
            take(element);
    } else {
        take(*type);
    }
    return names;
}

bool isUntypedSchemaKey(const QString& key)
{
    return key == QLatin1String("description") || key == QLatin1String("$defs") || key == QLatin1String("definitions");
}

JSONValue::Object untypedSchemaRemainder(const JSONValue::Object& normalized)
{
    Object remainder;
    for (const auto& [key, value] : normalized) {
        if (isUntypedSchemaKey(key))
            remainder.emplace_hint(remainder.end(), key, value);
    }
    return remainder;
}

JSONValue normalizeSchema(const JSONValue& schema)
{
    const Object* source = schema.objectValue();
    return source ? normalizeObject(*source) : JSONValue(Object{});
}

duzudevi::Json modelInputSchema(const JSONValue& inputSchema)
{
    const JSONValue normalized = normalizeSchema(inputSchema);
    Object top = *normalized.objectValue();
    Object properties;
    if (const JSONValue* own = member(top, QStringLiteral("properties")); own && own->objectValue())
        properties = *own->objectValue();
    for (const QString& key : combinators) {
        const auto found = top.find(key);
        if (found == top.end())
            continue;
        collectAlternativeProperties(found->second, properties);
        top.erase(found);
    }
    top.insert_or_assign(QStringLiteral("type"), JSONValue("object"));
    top.insert_or_assign(QStringLiteral("properties"), JSONValue(std::move(properties)));
    for (const char* key : {"items", "minItems", "enum", "$ref"})
        top.erase(QString::fromLatin1(key));
    return JSONValue(std::move(top)).toJson();
}

} // namespace vosk::IntegrationTools
