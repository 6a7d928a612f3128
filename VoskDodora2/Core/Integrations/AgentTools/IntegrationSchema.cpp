/*
 * Rewrites the JSON schemas of integration tools into a smaller, regular form. A schema object is
 * scanned once into SourceKeywords, and the write functions then put out the keywords that are
 * kept, calling writeSchema again for each nested schema. normalizeSchema gives that form for any
 * schema, while modelInputSchema treats the top level on its own, as an object whose alternatives
 * are joined into its properties. Both write text in one go, so whether a key appears has to be
 * settled before it is written.
 */
#include "Core/Integrations/AgentTools/IntegrationSchema.h"

#include "WireFormats/WrittenInputSchema.h"
#include "Core/Integrations/AgentTools/SchemaTextWriter.h"
#include "Json/JsonText.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vosk::IntegrationTools {

namespace {

using duzudevi::JSONValue;

// The values are used as indexes into typeNames, so both must keep the same order.
enum class SchemaType : quint8 { string, number, integer, boolean, object, array, null };

// Must equal the number of enumerators: it sizes the name table and also the list in SchemaTypes.
constexpr size_t schemaTypeCount = 7;

// By SchemaType.
constexpr std::array<QStringView, schemaTypeCount> typeNames{
    u"string", u"number", u"integer", u"boolean", u"object", u"array", u"null",
};

QStringView nameOf(SchemaType type)
{
    return typeNames[size_t(type)];
}

// The type of every schema of every tool is looked up: the first unit is
// compared before the whole text.
std::optional<SchemaType> schemaTypeNamed(QStringView name)
{
    const auto found = std::find_if(typeNames.cbegin(), typeNames.cend(), [name](QStringView typeName) {
        // The empty test has to come first, since front() may not be called on an empty view.
        return !name.isEmpty() && typeName.front() == name.front() && typeName == name;
    });
    // The position in the table is the enumerator's value: "integer" is found at index 2, which is
    // SchemaType::integer.
    return found == typeNames.cend() ? std::nullopt : std::optional(SchemaType(found - typeNames.cbegin()));
}

// The valid types of a "type" value, each once in the order first seen; a
// list of its own rather than of strings, for every schema of every tool list.
class SchemaTypes {
public:
    // Takes a single name or an array of names and drops whatever is not a known type name. For
    // example, ["string", "null", "string", "text"] gives string and null, and a missing value
    // gives an empty list.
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
        // Refusing duplicates also keeps m_count within the array, which has room for each type
        // once.
        if (!holds(type))
            m_types[m_count++] = type;
    }
    bool holds(SchemaType type) const { return std::find(begin(), end(), type) != end(); }
    bool empty() const { return m_count == 0; }
    size_t size() const { return m_count; }
    // Has a meaning just when the list is not empty, since an unused slot reads as string, the
    // zero value.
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
    // The pointers lead into the source schema, which must outlive this struct and stay unchanged.
    // Null means that the key is absent; a key with a JSON null still has a pointer.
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
    // In the order anyOf, oneOf, allOf, which alternativeKeys repeats.
    std::array<const JSONValue*, 3> alternatives{};
    // In the order "$defs", "definitions", which definitionKeys repeats.
    std::array<const JSONValue*, 2> definitions{};
    // For the format and the numeric bounds just their presence is kept. They help to infer a type
    // and are not written out.
    bool hasFormat = false;
    bool hasNumericBound = false;
};

// Not one enumerator per key: five different bounds, from "minimum" to "multipleOf", share
// numericBound.
enum class Keyword {
    reference, description, enumeration, constant, properties, required, additionalProperties, items, prefixItems,
    minItems, type, anyOf, oneOf, allOf, defs, definitions, format, numericBound,
};

struct NamedKeyword {
    QStringView name;
    Keyword keyword;
};

using NamedKeywords = std::initializer_list<NamedKeyword>;

// The one of the keywords that is the key; the first unit is compared
// before the whole text, since most keys are a property's name.
std::optional<Keyword> keywordAmong(QStringView key, NamedKeywords keywords)
{
    for (const NamedKeyword& named : keywords) {
        // Both views must be non-empty for front(). The lookup by length sees to that, since it
        // passes on no key shorter than four units.
        if (named.name.front() == key.front() && named.name == key)
            return named.keyword;
    }
    return std::nullopt;
}

// Every member of every stored schema is looked up: by length first, which
// leaves at most six keywords to compare and rules out most keys at once.
std::optional<Keyword> keywordNamed(QStringView key)
{
    // A keyword is found just under the case of its own length, so a new one has to be added
    // there: "minItems", with eight units, belongs under 8.
    switch (key.size()) {
    case 4:
        return keywordAmong(key, {{u"$ref", Keyword::reference}, {u"enum", Keyword::enumeration},
                                  {u"type", Keyword::type}});
    case 5:
        return keywordAmong(key, {{u"const", Keyword::constant}, {u"items", Keyword::items},
                                  {u"anyOf", Keyword::anyOf}, {u"oneOf", Keyword::oneOf},
                                  {u"allOf", Keyword::allOf}, {u"$defs", Keyword::defs}});
    case 6:
        return keywordAmong(key, {{u"format", Keyword::format}});
    case 7:
        return keywordAmong(key, {{u"minimum", Keyword::numericBound}, {u"maximum", Keyword::numericBound}});
    case 8:
        return keywordAmong(key, {{u"required", Keyword::required}, {u"minItems", Keyword::minItems}});
    case 10:
        return keywordAmong(key, {{u"properties", Keyword::properties}, {u"multipleOf", Keyword::numericBound}});
    case 11:
        return keywordAmong(key, {{u"description", Keyword::description}, {u"prefixItems", Keyword::prefixItems},
                                  {u"definitions", Keyword::definitions}});
    case 16:
        return keywordAmong(key, {{u"exclusiveMinimum", Keyword::numericBound},
                                  {u"exclusiveMaximum", Keyword::numericBound}});
    case 20:
        return keywordAmong(key, {{u"additionalProperties", Keyword::additionalProperties}});
    default:
        return std::nullopt;
    }
}

// Files the value under its keyword. The slot numbers used for alternatives and definitions must
// match the key arrays that the writers go through.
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
        // The members are bound by reference, so the address taken is that of the stored value and
        // stays good after the loop.
        if (const std::optional<Keyword> keyword = keywordNamed(key))
            note(found, *keyword, &value);
    }
    return found;
}

// Folds a missing value, one of another kind and an empty array into null. An "anyOf" of []
// therefore counts as no alternatives at all.
const JSONValue::Array* nonEmptyArray(const JSONValue* value)
{
    const JSONValue::Array* elements = value ? value->arrayValue() : nullptr;
    return elements && !elements->empty() ? elements : nullptr;
}

// A reference that does not begin with "#" points outside this schema. It counts as absent, so it
// is not written and a type may be inferred in its place.
bool isLocalReference(const JSONValue* reference)
{
    if (!reference)
        return false;
    const std::optional<QString> text = reference->stringValue();
    return text && text->startsWith(u'#');
}

bool isText(const JSONValue* value)
{
    return value && value->kind() == JSONValue::Kind::string;
}

bool hasAlternatives(const SourceKeywords& source)
{
    return std::any_of(source.alternatives.begin(), source.alternatives.end(), nonEmptyArray);
}

// The one type a schema without a usable "type" implies, if any.
std::optional<SchemaType> inferredType(const SourceKeywords& source, bool hasEnumeration)
{
    // The order of the tests decides when several fit: a schema with both "properties" and "items"
    // is an object, and one with a format and a minimum is a string.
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

// Read by the same index as SourceKeywords::alternatives, so the order of the two must agree.
constexpr std::array<std::string_view, 3> alternativeKeys{"anyOf", "oneOf", "allOf"};
constexpr std::array<std::string_view, 2> definitionKeys{"$defs", "definitions"};

// A normalised schema is written as text straight from the stored one, its
// keys decided before any is written, since text cannot take a key back.
void writeSchema(SchemaTextWriter& out, const JSONValue& schema);

// For maps from a name to a schema. The keys are copied as they are and not looked up as keywords,
// so a property that happens to be called "type" or "items" survives.
void writeNormalizedMembers(SchemaTextWriter& out, const JSONValue::Object& members)
{
    out.beginObject();
    for (const auto& [key, value] : members) {
        out.key(key);
        writeSchema(out, value);
    }
    out.endObject();
}

void writeNormalizedElements(SchemaTextWriter& out, const JSONValue::Array& elements)
{
    out.beginArray();
    for (const JSONValue& element : elements)
        writeSchema(out, element);
    out.endArray();
}

// An array of item schemas as the single schema every item must fit.
void writeItemsFromArray(SchemaTextWriter& out, const JSONValue::Array& elements)
{
    // One schema needs no wrapper: [{"type": "string"}] becomes {"type": "string"}. Two or more go
    // under "anyOf", and an empty array becomes {}, because the caller has already written a key
    // that needs a value.
    if (elements.size() == 1) {
        writeSchema(out, elements.front());
        return;
    }
    out.beginObject();
    if (!elements.empty()) {
        out.key("anyOf");
        writeNormalizedElements(out, elements);
    }
    out.endObject();
}

void writeDescription(SchemaTextWriter& out, const SourceKeywords& source)
{
    if (isText(source.description)) {
        out.key("description");
        out.value(*source.description);
    }
}

void writeEnumeration(SchemaTextWriter& out, const SourceKeywords& source)
{
    // A non-empty "enum" wins over "const". Otherwise a constant becomes a list of one, so
    // "const": 5 is written as "enum": [5].
    if (nonEmptyArray(source.enumeration)) {
        out.key("enum");
        out.value(*source.enumeration);
    } else if (source.constant) {
        out.key("enum");
        out.beginArray();
        out.value(*source.constant);
        out.endArray();
    }
}

void writeRequired(SchemaTextWriter& out, const SourceKeywords& source)
{
    const JSONValue::Array* names = source.required ? source.required->arrayValue() : nullptr;
    // Settled before the key is written. Entries that are not strings are dropped: ["a", 1] leaves
    // ["a"], while [1] leaves nothing and the key is omitted.
    if (!names || std::none_of(names->begin(), names->end(), [](const JSONValue& name) { return isText(&name); }))
        return;
    out.key("required");
    out.beginArray();
    for (const JSONValue& name : *names) {
        if (isText(&name))
            out.value(name);
    }
    out.endArray();
}

void writeAdditionalProperties(SchemaTextWriter& out, const SourceKeywords& source)
{
    const JSONValue* additional = source.additionalProperties;
    // A schema here is normalised like any other and a boolean is copied as it is. A value of
    // another kind leaves the key out.
    if (additional && additional->objectValue()) {
        out.key("additionalProperties");
        writeSchema(out, *additional);
    } else if (additional && additional->boolValue()) {
        out.key("additionalProperties");
        out.value(*additional);
    }
}

// Whether "properties" was written.
bool writeObjectKeywords(SchemaTextWriter& out, const SourceKeywords& source)
{
    const JSONValue::Object* properties = source.properties ? source.properties->objectValue() : nullptr;
    if (properties) {
        out.key("properties");
        writeNormalizedMembers(out, *properties);
    }
    writeRequired(out, source);
    writeAdditionalProperties(out, source);
    // The pointer turns into true when "properties" was an object, even an empty one, since the
    // key was written then too.
    return properties;
}

// Whether "items" was written.
bool writeArrayKeywords(SchemaTextWriter& out, const SourceKeywords& source)
{
    bool wroteItems = false;
    // "items" wins over "prefixItems" when both are present. It may be one schema or an array of
    // them; a boolean is not an object, so writeSchema turns it into {}.
    if (source.items) {
        out.key("items");
        if (const JSONValue::Array* elements = source.items->arrayValue())
            writeItemsFromArray(out, *elements);
        else
            writeSchema(out, *source.items);
        wroteItems = true;
    } else if (const JSONValue::Array* prefix = nonEmptyArray(source.prefixItems)) {
        out.key("items");
        writeItemsFromArray(out, *prefix);
        wroteItems = true;
    }
    if (source.minItems) {
        // A count that is negative or not an integer is dropped, and the key with it.
        if (const std::optional<qint64> count = source.minItems->intValue(); count && *count >= 0) {
            out.key("minItems");
            out.integer(*count);
        }
    }
    return wroteItems;
}

void writeCombinators(SchemaTextWriter& out, const SourceKeywords& source)
{
    for (size_t index = 0; index < alternativeKeys.size(); ++index) {
        // The key is written just for a non-empty array, so an empty "oneOf" disappears instead of
        // being copied.
        if (const JSONValue::Array* elements = nonEmptyArray(source.alternatives[index])) {
            out.key(alternativeKeys[index]);
            writeNormalizedElements(out, *elements);
        }
    }
}

// The definitions stay under their original keys, so that a local reference such as "#/$defs/Item"
// still finds its target.
void writeDefinitions(SchemaTextWriter& out, const SourceKeywords& source)
{
    for (size_t index = 0; index < definitionKeys.size(); ++index) {
        const JSONValue* definitions = source.definitions[index];
        if (const JSONValue::Object* members = definitions ? definitions->objectValue() : nullptr) {
            out.key(definitionKeys[index]);
            writeNormalizedMembers(out, *members);
        }
    }
}

// Expects at least one type. A single type is written as a string and several as an array, so
// ["object", "null"] stays an array.
void writeTypes(SchemaTextWriter& out, const SchemaTypes& types, bool wroteProperties, bool wroteItems)
{
    out.key("type");
    if (types.size() == 1) {
        out.string(nameOf(types.front()));
    } else {
        out.beginArray();
        for (const SchemaType type : types)
            out.string(nameOf(type));
        out.endArray();
    }
    // An object type gets an empty "properties" if none was written. The flag prevents a second
    // key of the same name, which the text could not take back.
    if (types.holds(SchemaType::object) && !wroteProperties) {
        out.key("properties");
        out.beginObject();
        out.endObject();
    }
    // An array type needs "items" as well, and strings are assumed when the source gives none:
    // {"type": "array"} gains "items": {"type": "string"}.
    if (types.holds(SchemaType::array) && !wroteItems) {
        out.key("items");
        out.beginObject();
        out.key("type");
        out.string(nameOf(SchemaType::string));
        out.endObject();
    }
}

// Works out the types before anything but the opening brace is written, because they decide which
// of two paths is taken. For example, {"minimum": 0} has no type, infers number and comes out as
// {"type": "number"}.
void writeNormalizedObject(SchemaTextWriter& out, const JSONValue::Object& members)
{
    const SourceKeywords source = keywordsOf(members);
    const bool hasReference = isLocalReference(source.reference);
    SchemaTypes types = SchemaTypes::of(source.type);
    out.beginObject();
    // A type is inferred just when nothing else says what the value may be. A local reference or a
    // set of alternatives is enough to leave the type out.
    if (types.empty() && !hasAlternatives(source) && !hasReference) {
        const bool hasEnumeration = nonEmptyArray(source.enumeration) || source.constant;
        const std::optional<SchemaType> inferred = inferredType(source, hasEnumeration);
        if (!inferred) {
            // What a schema that gives no type keeps.
            writeDescription(out, source);
            writeDefinitions(out, source);
            // This early way out has to close the object opened above, or the surrounding text
            // would be left unbalanced.
            out.endObject();
            return;
        }
        types.add(*inferred);
    }
    if (hasReference) {
        out.key("$ref");
        out.value(*source.reference);
    }
    writeDescription(out, source);
    writeEnumeration(out, source);
    // Both results are handed to writeTypes, which must know what has been written already; that
    // is why the type comes last.
    const bool wroteProperties = writeObjectKeywords(out, source);
    const bool wroteItems = writeArrayKeywords(out, source);
    writeCombinators(out, source);
    writeDefinitions(out, source);
    // Still empty here when a reference or alternatives stand in for the type.
    if (!types.empty())
        writeTypes(out, types, wroteProperties, wroteItems);
    out.endObject();
}

void writeSchema(SchemaTextWriter& out, const JSONValue& schema)
{
    if (const JSONValue::Object* members = schema.objectValue()) {
        writeNormalizedObject(out, *members);
        return;
    }
    // A schema that is not an object, such as the boolean true, becomes {}. Callers have usually
    // just written a key, so some value must follow.
    out.beginObject();
    out.endObject();
}

// The members of a schema's "properties" object; none when it has none.
const JSONValue::Object* propertiesOf(const JSONValue& schema)
{
    static const QString propertiesKey = QStringLiteral("properties");
    const JSONValue::Object* members = schema.objectValue();
    if (!members)
        return nullptr;
    const auto found = members->find(propertiesKey);
    return found == members->end() ? nullptr : found->second.objectValue();
}

// The top's own properties, then those of its alternatives not named yet,
// the first schema of a name kept.
void writeJoinedProperties(SchemaTextWriter& out, const SourceKeywords& source)
{
    const JSONValue::Object* own = source.properties ? source.properties->objectValue() : nullptr;
    // Holds the addresses of names inside the source schema, which is not changed while the text
    // is written.
    std::vector<const QString*> joined;
    // Guards against writing a name twice. With own property a and alternatives holding a, b and
    // then b, c, the result is a, b, c, where b has the schema of the first alternative that names
    // it.
    const auto isNamed = [own, &joined](const QString& name) {
        return (own && own->contains(name))
            || std::any_of(joined.begin(), joined.end(), [&name](const QString* other) { return *other == name; });
    };
    out.beginObject();
    if (own) {
        for (const auto& [name, schema] : *own) {
            out.key(name);
            writeSchema(out, schema);
        }
    }
    // Goes through anyOf, oneOf and allOf in that order, which decides whose schema is kept for a
    // shared name.
    for (const JSONValue* alternatives : source.alternatives) {
        const JSONValue::Array* elements = nonEmptyArray(alternatives);
        if (!elements)
            continue;
        for (const JSONValue& element : *elements) {
            // Sees just the properties that stand directly in the alternative. A reference or a
            // further "anyOf" inside it adds none.
            const JSONValue::Object* properties = propertiesOf(element);
            if (!properties)
                continue;
            for (const auto& [name, schema] : *properties) {
                if (isNamed(name))
                    continue;
                joined.push_back(&name);
                out.key(name);
                writeSchema(out, schema);
            }
        }
    }
    out.endObject();
}

// The whole input schema as the model is shown it: the normalised schema
// as an object, the properties of its alternatives joined into its own in
// place of the alternatives, and what serves only another type ("items",
// "minItems", "enum", "$ref") left out.
void writeModelSchema(SchemaTextWriter& out, const JSONValue& inputSchema)
{
    const JSONValue::Object* members = inputSchema.objectValue();
    // An input that is not an object is read as having no keywords and comes out as an object
    // schema with empty "properties".
    const SourceKeywords source = members ? keywordsOf(*members) : SourceKeywords();
    out.beginObject();
    writeDescription(out, source);
    out.key("properties");
    writeJoinedProperties(out, source);
    // Takes the names from the top level alone. The "required" lists of the alternatives are not
    // joined, so a property that comes from one of them stays optional unless the top level names
    // it.
    writeRequired(out, source);
    writeAdditionalProperties(out, source);
    // The joined properties may still refer to these by a local reference, so they are kept.
    writeDefinitions(out, source);
    out.key("type");
    // Fixed, whatever type the source states, as the arguments of a tool call are passed as an
    // object.
    out.string(nameOf(SchemaType::object));
    out.endObject();
}

} // namespace

const QSet<QString>& jsonSchemaTypeNames()
{
    // Built on the first call and shared from then on. The language makes that first
    // initialisation safe across threads, and the set is const.
    static const QSet<QString> names = [] {
        QSet<QString> made;
        for (const QStringView name : typeNames)
            made.insert(name.toString());
        return made;
    }();
    return names;
}

// Gives the names in the order first seen, without duplicates or unknown ones; a missing type
// gives an empty list.
QStringList schemaTypeNames(const std::optional<JSONValue>& type)
{
    QStringList names;
    for (const SchemaType each : SchemaTypes::of(type ? &*type : nullptr))
        names.append(nameOf(each).toString());
    return names;
}

// Writes the normalised text and parses it back into a value, so the rules live in the writers
// alone. The parse is given the nesting limit of WrittenInputSchema.
JSONValue normalizeSchema(const JSONValue& schema)
{
    SchemaTextWriter out;
    writeSchema(out, schema);
    return JSONValue::fromAny(duzudevi::JsonText::parse(out.text(), duzudevi::WrittenInputSchema::maxDepth));
}

QByteArray modelInputSchema(const JSONValue& inputSchema)
{
    // Reused, and grown only to the largest schema: a tool list writes thousands in a row.
    thread_local SchemaTextWriter out;
    // The writer still holds the text of this thread's last schema, which would otherwise run into
    // the new one. Being local to the thread, it needs no lock.
    out.clear();
    writeModelSchema(out, inputSchema);
    return out.text();
}

} // namespace vosk::IntegrationTools
