#include "Core/Integrations/AgentTools/IntegrationSchema.h"

#include "Text/AsciiText.h"

#include <algorithm>
#include <array>
#include <string>

namespace vosk::IntegrationTools {

namespace {

using duzudevi::Json;
using duzudevi::JSONValue;

enum class SchemaType : quint8 { string, number, integer, boolean, object, array, null };

constexpr size_t schemaTypeCount = 7;

// By SchemaType.
const std::array<QString, schemaTypeCount>& typeNames()
{
    static const std::array<QString, schemaTypeCount> names{
        QStringLiteral("string"), QStringLiteral("number"), QStringLiteral("integer"), QStringLiteral("boolean"),
        QStringLiteral("object"), QStringLiteral("array"),  QStringLiteral("null"),
    };
    return names;
}

const QString& nameOf(SchemaType type)
{
    return typeNames()[size_t(type)];
}

std::optional<SchemaType> schemaTypeNamed(const QString& name)
{
    const std::array<QString, schemaTypeCount>& names = typeNames();
    const auto found = std::find(names.cbegin(), names.cend(), name);
    return found == names.cend() ? std::nullopt : std::optional(SchemaType(found - names.cbegin()));
}

// The valid types of a "type" value, each once in the order first seen; a
// list of its own rather than of strings, for every schema of every tool list.
class SchemaTypes {
public:
    static SchemaTypes of(const JSONValue* type)
    {
        SchemaTypes types;
        if (!type)
            return types;
        if (const JSONValue::Array* elements = type->arrayValue()) {
            for (const JSONValue& element : *elements)
                types.take(element);
        } else {
            types.take(*type);
        }
        return types;
    }

    void add(SchemaType type)
    {
        if (!holds(type))
            m_types[m_count++] = type;
    }
    bool holds(SchemaType type) const { return std::find(begin(), end(), type) != end(); }
    bool empty() const { return m_count == 0; }
    size_t size() const { return m_count; }
    SchemaType front() const { return m_types[0]; }
    const SchemaType* begin() const { return m_types.data(); }
    const SchemaType* end() const { return m_types.data() + m_count; }

private:
    void take(const JSONValue& value)
    {
        if (const std::optional<QString> name = value.stringValue()) {
            if (const std::optional<SchemaType> type = schemaTypeNamed(*name))
                add(*type);
        }
    }

    std::array<SchemaType, schemaTypeCount> m_types{};
    size_t m_count = 0;
};

// The members of a source schema that normalisation reads, found in one pass
// over its members rather than by a lookup per keyword.
struct SourceKeywords {
    const JSONValue* reference = nullptr;
    const JSONValue* description = nullptr;
    const JSONValue* enumeration = nullptr;
    const JSONValue* constant = nullptr;
    const JSONValue* properties = nullptr;
    const JSONValue* required = nullptr;
    const JSONValue* additionalProperties = nullptr;
    const JSONValue* items = nullptr;
    const JSONValue* prefixItems = nullptr;
    const JSONValue* minItems = nullptr;
    const JSONValue* type = nullptr;
    std::array<const JSONValue*, 3> alternatives{};
    std::array<const JSONValue*, 2> definitions{};
    bool hasFormat = false;
    bool hasNumericBound = false;
};

enum class Keyword {
    reference, description, enumeration, constant, properties, required, additionalProperties, items, prefixItems,
    minItems, type, anyOf, oneOf, allOf, defs, definitions, format, numericBound,
};

struct NamedKeyword {
    QStringView name;
    Keyword keyword;
};

constexpr std::array<NamedKeyword, 22> namedKeywords{{
    {u"$ref", Keyword::reference},
    {u"description", Keyword::description},
    {u"enum", Keyword::enumeration},
    {u"const", Keyword::constant},
    {u"properties", Keyword::properties},
    {u"required", Keyword::required},
    {u"additionalProperties", Keyword::additionalProperties},
    {u"items", Keyword::items},
    {u"prefixItems", Keyword::prefixItems},
    {u"minItems", Keyword::minItems},
    {u"type", Keyword::type},
    {u"anyOf", Keyword::anyOf},
    {u"oneOf", Keyword::oneOf},
    {u"allOf", Keyword::allOf},
    {u"$defs", Keyword::defs},
    {u"definitions", Keyword::definitions},
    {u"format", Keyword::format},
    {u"minimum", Keyword::numericBound},
    {u"maximum", Keyword::numericBound},
    {u"exclusiveMinimum", Keyword::numericBound},
    {u"exclusiveMaximum", Keyword::numericBound},
    {u"multipleOf", Keyword::numericBound},
}};

// A schema's keys are few and short: comparing lengths first rules out
// nearly every keyword without hashing the key.
std::optional<Keyword> keywordNamed(QStringView key)
{
    for (const NamedKeyword& named : namedKeywords) {
        if (named.name.size() == key.size() && named.name == key)
            return named.keyword;
    }
    return std::nullopt;
}

void note(SourceKeywords& found, Keyword keyword, const JSONValue* value)
{
    switch (keyword) {
    case Keyword::reference: found.reference = value; break;
    case Keyword::description: found.description = value; break;
    case Keyword::enumeration: found.enumeration = value; break;
    case Keyword::constant: found.constant = value; break;
    case Keyword::properties: found.properties = value; break;
    case Keyword::required: found.required = value; break;
    case Keyword::additionalProperties: found.additionalProperties = value; break;
    case Keyword::items: found.items = value; break;
    case Keyword::prefixItems: found.prefixItems = value; break;
    case Keyword::minItems: found.minItems = value; break;
    case Keyword::type: found.type = value; break;
    case Keyword::anyOf: found.alternatives[0] = value; break;
    case Keyword::oneOf: found.alternatives[1] = value; break;
    case Keyword::allOf: found.alternatives[2] = value; break;
    case Keyword::defs: found.definitions[0] = value; break;
    case Keyword::definitions: found.definitions[1] = value; break;
    case Keyword::format: found.hasFormat = true; break;
    case Keyword::numericBound: found.hasNumericBound = true; break;
    }
}

SourceKeywords keywordsOf(const JSONValue::Object& source)
{
    SourceKeywords found;
    for (const auto& [key, value] : source) {
        if (const std::optional<Keyword> keyword = keywordNamed(key))
            note(found, *keyword, &value);
    }
    return found;
}

// The keys a normalised schema may hold, in the key type of one kind of tree.
template<class Key>
struct OutputKeys {
    Key reference, description, enumeration, properties, required, additionalProperties, items, minItems, type;
    std::array<Key, 3> alternatives;
    std::array<Key, 2> definitions;
};

// A normalised schema is built either as a typed tree, or straight as plain
// JSON for the model's tool list, which spares converting a typed tree after.
struct TypedTree {
    using Value = JSONValue;
    using Object = JSONValue::Object;
    using Array = JSONValue::Array;
    using Key = QString;
    static Key key(const QString& text) { return text; }
    static Value copy(const JSONValue& value) { return value; }
    static Value text(const QString& text) { return JSONValue(text); }
    static Value integer(qint64 number) { return JSONValue(number); }
    static Value object(Object members) { return JSONValue(std::move(members)); }
    static Value array(Array elements) { return JSONValue(std::move(elements)); }
};

struct PlainTree {
    using Value = Json;
    using Object = Json::object_t;
    using Array = Json::array_t;
    using Key = std::string;
    static Key key(const QString& text) { return duzudevi::utf8String(text); }
    static Value copy(const JSONValue& value)
    {
        if (const std::optional<QString> text = value.stringValue())
            return Json(duzudevi::utf8String(*text));
        return value.toJson();
    }
    static Value text(const QString& text) { return Json(duzudevi::utf8String(text)); }
    static Value integer(qint64 number) { return Json(number); }
    static Value object(Object members) { return Json(std::move(members)); }
    static Value array(Array elements) { return Json(std::move(elements)); }
};

template<class Tree>
const OutputKeys<typename Tree::Key>& keysOf()
{
    static const OutputKeys<typename Tree::Key> keys{
        Tree::key(QStringLiteral("$ref")),
        Tree::key(QStringLiteral("description")),
        Tree::key(QStringLiteral("enum")),
        Tree::key(QStringLiteral("properties")),
        Tree::key(QStringLiteral("required")),
        Tree::key(QStringLiteral("additionalProperties")),
        Tree::key(QStringLiteral("items")),
        Tree::key(QStringLiteral("minItems")),
        Tree::key(QStringLiteral("type")),
        {Tree::key(QStringLiteral("anyOf")), Tree::key(QStringLiteral("oneOf")), Tree::key(QStringLiteral("allOf"))},
        {Tree::key(QStringLiteral("$defs")), Tree::key(QStringLiteral("definitions"))},
    };
    return keys;
}

template<class Tree>
bool isUntypedKey(const typename Tree::Key& key)
{
    const OutputKeys<typename Tree::Key>& keys = keysOf<Tree>();
    return key == keys.description || key == keys.definitions[0] || key == keys.definitions[1];
}

template<class Tree>
typename Tree::Object untypedRemainder(const typename Tree::Object& normalized)
{
    typename Tree::Object remainder;
    for (const auto& [key, value] : normalized) {
        if (isUntypedKey<Tree>(key))
            remainder.emplace_hint(remainder.end(), key, value);
    }
    return remainder;
}

template<class Tree>
typename Tree::Value normalized(const JSONValue& schema);

template<class Tree>
typename Tree::Object normalizedMembers(const JSONValue::Object& members)
{
    typename Tree::Object normalizedOnes;
    for (const auto& [key, value] : members)
        normalizedOnes.emplace_hint(normalizedOnes.end(), Tree::key(key), normalized<Tree>(value));
    return normalizedOnes;
}

template<class Tree>
typename Tree::Array normalizedElements(const JSONValue::Array& elements)
{
    typename Tree::Array normalizedOnes;
    normalizedOnes.reserve(elements.size());
    for (const JSONValue& element : elements)
        normalizedOnes.push_back(normalized<Tree>(element));
    return normalizedOnes;
}

// An array of item schemas as the single schema every item must fit.
template<class Tree>
typename Tree::Value itemsFromArray(const JSONValue::Array& elements)
{
    if (elements.empty())
        return Tree::object({});
    if (elements.size() == 1)
        return normalized<Tree>(elements.front());
    typename Tree::Object alternatives;
    alternatives.emplace(keysOf<Tree>().alternatives[0], Tree::array(normalizedElements<Tree>(elements)));
    return Tree::object(std::move(alternatives));
}

const JSONValue::Array* nonEmptyArray(const JSONValue* value)
{
    const JSONValue::Array* elements = value ? value->arrayValue() : nullptr;
    return elements && !elements->empty() ? elements : nullptr;
}

template<class Tree>
void copyReferenceAndDescription(const SourceKeywords& source, typename Tree::Object& target)
{
    if (source.reference) {
        if (const std::optional<QString> text = source.reference->stringValue(); text && text->startsWith(u'#'))
            target.emplace(keysOf<Tree>().reference, Tree::copy(*source.reference));
    }
    if (source.description && source.description->stringValue())
        target.emplace(keysOf<Tree>().description, Tree::copy(*source.description));
}

template<class Tree>
void copyEnumeration(const SourceKeywords& source, typename Tree::Object& target)
{
    if (nonEmptyArray(source.enumeration)) {
        target.emplace(keysOf<Tree>().enumeration, Tree::copy(*source.enumeration));
    } else if (source.constant) {
        typename Tree::Array single;
        single.push_back(Tree::copy(*source.constant));
        target.emplace(keysOf<Tree>().enumeration, Tree::array(std::move(single)));
    }
}

template<class Tree>
void copyObjectKeywords(const SourceKeywords& source, typename Tree::Object& target)
{
    if (source.properties) {
        if (const JSONValue::Object* members = source.properties->objectValue())
            target.emplace(keysOf<Tree>().properties, Tree::object(normalizedMembers<Tree>(*members)));
    }
    if (source.required && source.required->arrayValue()) {
        typename Tree::Array names;
        for (const JSONValue& name : *source.required->arrayValue()) {
            if (name.kind() == JSONValue::Kind::string)
                names.push_back(Tree::copy(name));
        }
        if (!names.empty())
            target.emplace(keysOf<Tree>().required, Tree::array(std::move(names)));
    }
    if (const JSONValue* additional = source.additionalProperties) {
        if (additional->objectValue())
            target.emplace(keysOf<Tree>().additionalProperties, normalized<Tree>(*additional));
        else if (additional->boolValue())
            target.emplace(keysOf<Tree>().additionalProperties, Tree::copy(*additional));
    }
}

template<class Tree>
void copyArrayKeywords(const SourceKeywords& source, typename Tree::Object& target)
{
    if (source.items) {
        const JSONValue::Array* elements = source.items->arrayValue();
        target.emplace(keysOf<Tree>().items, elements ? itemsFromArray<Tree>(*elements) : normalized<Tree>(*source.items));
    } else if (const JSONValue::Array* prefix = nonEmptyArray(source.prefixItems)) {
        target.emplace(keysOf<Tree>().items, itemsFromArray<Tree>(*prefix));
    }
    if (source.minItems) {
        if (const std::optional<qint64> count = source.minItems->intValue(); count && *count >= 0)
            target.emplace(keysOf<Tree>().minItems, Tree::integer(*count));
    }
}

// Whether any combinator stayed.
template<class Tree>
bool copyCombinatorsAndDefinitions(const SourceKeywords& source, typename Tree::Object& target)
{
    const OutputKeys<typename Tree::Key>& keys = keysOf<Tree>();
    bool combined = false;
    for (size_t index = 0; index < keys.alternatives.size(); ++index) {
        if (const JSONValue::Array* elements = nonEmptyArray(source.alternatives[index])) {
            target.emplace(keys.alternatives[index], Tree::array(normalizedElements<Tree>(*elements)));
            combined = true;
        }
    }
    for (size_t index = 0; index < keys.definitions.size(); ++index) {
        if (const JSONValue* definitions = source.definitions[index]) {
            if (const JSONValue::Object* members = definitions->objectValue())
                target.emplace(keys.definitions[index], Tree::object(normalizedMembers<Tree>(*members)));
        }
    }
    return combined;
}

// The one type a schema without a usable "type" implies, if any.
std::optional<SchemaType> inferredType(const SourceKeywords& source, bool hasEnumeration)
{
    if (source.properties || source.required || source.additionalProperties)
        return SchemaType::object;
    if (source.items || source.prefixItems)
        return SchemaType::array;
    if (hasEnumeration || source.hasFormat)
        return SchemaType::string;
    if (source.hasNumericBound)
        return SchemaType::number;
    return std::nullopt;
}

template<class Tree>
void setTypes(const SchemaTypes& types, typename Tree::Object& target)
{
    const OutputKeys<typename Tree::Key>& keys = keysOf<Tree>();
    if (types.size() == 1) {
        target.insert_or_assign(keys.type, Tree::text(nameOf(types.front())));
    } else {
        typename Tree::Array elements;
        for (const SchemaType type : types)
            elements.push_back(Tree::text(nameOf(type)));
        target.insert_or_assign(keys.type, Tree::array(std::move(elements)));
    }
    if (types.holds(SchemaType::object))
        target.try_emplace(keys.properties, Tree::object({}));
    if (types.holds(SchemaType::array)) {
        typename Tree::Object stringItems;
        stringItems.emplace(keys.type, Tree::text(nameOf(SchemaType::string)));
        target.try_emplace(keys.items, Tree::object(std::move(stringItems)));
    }
}

template<class Tree>
typename Tree::Value normalizedObject(const JSONValue::Object& members)
{
    const SourceKeywords source = keywordsOf(members);
    typename Tree::Object normalizedOne;
    copyReferenceAndDescription<Tree>(source, normalizedOne);
    copyEnumeration<Tree>(source, normalizedOne);
    copyObjectKeywords<Tree>(source, normalizedOne);
    copyArrayKeywords<Tree>(source, normalizedOne);
    const bool combined = copyCombinatorsAndDefinitions<Tree>(source, normalizedOne);

    SchemaTypes types = SchemaTypes::of(source.type);
    if (types.empty()) {
        if (combined || normalizedOne.contains(keysOf<Tree>().reference))
            return Tree::object(std::move(normalizedOne));
        const std::optional<SchemaType> inferred =
            inferredType(source, normalizedOne.contains(keysOf<Tree>().enumeration));
        if (!inferred)
            return Tree::object(untypedRemainder<Tree>(normalizedOne));
        types.add(*inferred);
    }
    setTypes<Tree>(types, normalizedOne);
    return Tree::object(std::move(normalizedOne));
}

template<class Tree>
typename Tree::Value normalized(const JSONValue& schema)
{
    const JSONValue::Object* members = schema.objectValue();
    return members ? normalizedObject<Tree>(*members) : Tree::object({});
}

// Every alternative's properties not named yet join the collection, first schema kept.
void collectAlternativeProperties(const Json& alternatives, Json::object_t& properties)
{
    if (!alternatives.is_array())
        return;
    for (const Json& element : alternatives) {
        if (!element.is_object())
            continue;
        const auto members = element.find("properties");
        if (members == element.end() || !members->is_object())
            continue;
        for (const auto& [name, schema] : members->get_ref<const Json::object_t&>())
            properties.try_emplace(name, schema);
    }
}

} // namespace

const QSet<QString>& jsonSchemaTypeNames()
{
    static const QSet<QString> names(typeNames().cbegin(), typeNames().cend());
    return names;
}

QStringList schemaTypeNames(const std::optional<JSONValue>& type)
{
    QStringList names;
    for (const SchemaType each : SchemaTypes::of(type ? &*type : nullptr))
        names.append(nameOf(each));
    return names;
}

bool isUntypedSchemaKey(const QString& key)
{
    return isUntypedKey<TypedTree>(key);
}

JSONValue::Object untypedSchemaRemainder(const JSONValue::Object& normalized)
{
    return untypedRemainder<TypedTree>(normalized);
}

JSONValue normalizeSchema(const JSONValue& schema)
{
    return normalized<TypedTree>(schema);
}

Json modelInputSchema(const JSONValue& inputSchema)
{
    Json schema = normalized<PlainTree>(inputSchema);
    Json::object_t& top = schema.get_ref<Json::object_t&>();
    Json::object_t properties;
    // Taken over, not copied: "properties" is set anew below.
    if (const auto own = top.find("properties"); own != top.end() && own->second.is_object())
        properties = std::move(own->second.get_ref<Json::object_t&>());
    for (const char* key : {"anyOf", "oneOf", "allOf"}) {
        const auto found = top.find(key);
        if (found == top.end())
            continue;
        collectAlternativeProperties(found->second, properties);
        top.erase(found);
    }
    top.insert_or_assign("type", Json("object"));
    top.insert_or_assign("properties", Json(std::move(properties)));
    for (const char* key : {"items", "minItems", "enum", "$ref"})
        top.erase(key);
    return schema;
}

} // namespace vosk::IntegrationTools
