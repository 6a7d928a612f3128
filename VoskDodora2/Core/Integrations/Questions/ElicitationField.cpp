/*
 * Reads the JSON schema of a question into the list of fields its form shows. fields() settles the
 * order of the properties and hands each to parse(), which picks the field's kind from "type" and
 * the keywords beside it. options() serves both single choices, on the property itself, and
 * multiple choices, on its "items". What the form cannot show yields none and is left out without
 * an error.
 */
#include "Core/Integrations/Questions/ElicitationField.h"

#include "Integrations/IntegrationCatalog.h"
#include "Integrations/ServerJson.h"

#include <algorithm>

namespace vosk {

using duzudevi::JSONValue;

namespace {

// Integers and doubles alike; any other kind is no bound.
std::optional<double> boundMember(const JSONValue& value, const QString& key)
{
    // A missing key and a member of another kind both come out as none, so the number field simply
    // has no limit on that side.
    const std::optional<JSONValue> member = value[key];
    if (!member)
        return std::nullopt;
    if (member->kind() == JSONValue::Kind::integer)
        return double(*member->intValue());
    return member->doubleValue();
}

std::vector<QString> stringElements(const std::optional<JSONValue>& value)
{
    // Anything but a list gives an empty result, and elements that are not strings are passed
    // over, so callers need no checks of their own.
    std::vector<QString> strings;
    const JSONValue::Array* elements = value ? value->arrayValue() : nullptr;
    if (!elements)
        return strings;
    for (const JSONValue& element : *elements) {
        if (const std::optional<QString> text = element.stringValue())
            strings.push_back(*text);
    }
    return strings;
}

std::vector<ElicitationField::Option> enumOptions(const JSONValue& schema)
{
    const std::vector<QString> values = stringElements(schema[QStringLiteral("enum")]);
    const std::vector<QString> names = stringElements(schema[QStringLiteral("enumNames")]);
    std::vector<ElicitationField::Option> options;
    // Names pair with values by position, and a value without a name shows itself: values a, b, c
    // with names A, B get the titles A, B, c.
    for (size_t i = 0; i < values.size(); ++i)
        options.push_back({values[i], i < names.size() ? names[i] : values[i]});
    return options;
}

std::optional<std::vector<ElicitationField::Option>> constOptions(const JSONValue& alternatives)
{
    std::vector<ElicitationField::Option> options;
    if (const JSONValue::Array* members = alternatives.arrayValue()) {
        for (const JSONValue& member : *members) {
            // An alternative counts only when its "const" is a string; without a title the value
            // is shown instead.
            if (const std::optional<QString> value = duzudevi::ServerJson::string(member, QStringLiteral("const")))
                options.push_back({*value, duzudevi::ServerJson::string(member, QStringLiteral("title")).value_or(*value)});
        }
    }
    // None, rather than an empty list, tells parse() that there is nothing to choose from.
    if (options.empty())
        return std::nullopt;
    return options;
}

// Ascending by Unicode scalar values, which UTF-16 order is not above U+FFFF.
bool scalarLess(const QString& a, const QString& b)
{
    // U+FF5E comes before U+1F600 here. By UTF-16 units it would come after, because the latter
    // starts with the unit D83D, which is less than FF5E.
    const QList<uint> left = a.toUcs4();
    const QList<uint> right = b.toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

} // namespace

std::optional<std::vector<ElicitationField::Option>> ElicitationField::options(const JSONValue& schema)
{
    // The order of these tests decides. An "enum" that is not a list is passed over, but a "oneOf"
    // that is present settles the result even when it gives no options: "anyOf" is then not read.
    if (const std::optional<JSONValue> values = schema[QStringLiteral("enum")]; values && values->arrayValue())
        return enumOptions(schema);
    if (const std::optional<JSONValue> oneOf = schema[QStringLiteral("oneOf")])
        return constOptions(*oneOf);
    if (const std::optional<JSONValue> anyOf = schema[QStringLiteral("anyOf")])
        return constOptions(*anyOf);
    return std::nullopt;
}

std::optional<ElicitationField> ElicitationField::parse(const QString& name, const JSONValue& property, bool isRequired)
{
    const std::optional<QString> type = duzudevi::ServerJson::string(property, QStringLiteral("type"));
    if (!type)
        return std::nullopt;
    // A new field's kind is an empty Text, the variant's first alternative, so each accepted type
    // below must set its own.
    ElicitationField field;
    field.id = name;
    field.title = duzudevi::ServerJson::string(property, QStringLiteral("title"))
                      .value_or(duzudevi::IntegrationCatalog::readableName(name));
    field.description = duzudevi::ServerJson::string(property, QStringLiteral("description"));
    field.isRequired = isRequired;
    // Kept whatever its kind; whether it fits the field is tested when the first answers are made.
    field.defaultValue = property[QStringLiteral("default")];
    if (*type == u"string") {
        // A string with options is a choice, and its format and length limits are then not read.
        // Without options it is free text.
        if (std::optional<std::vector<Option>> choices = options(property))
            field.kind = Choice{std::move(*choices)};
        else
            field.kind = Text{duzudevi::ServerJson::string(property, QStringLiteral("format")),
                              duzudevi::ServerJson::integer(property, QStringLiteral("minLength")),
                              duzudevi::ServerJson::integer(property, QStringLiteral("maxLength"))};
    } else if (*type == u"number" || *type == u"integer") {
        field.kind = Number{*type == u"integer", boundMember(property, QStringLiteral("minimum")),
                            boundMember(property, QStringLiteral("maximum"))};
    } else if (*type == u"boolean") {
        field.kind = Boolean{};
    } else if (*type == u"array") {
        const std::optional<JSONValue> items = property[QStringLiteral("items")];
        // A list can be shown only when its elements come from known options, so an array of free
        // strings or numbers gives no field.
        std::optional<std::vector<Option>> choices = items ? options(*items) : std::nullopt;
        if (!choices)
            return std::nullopt;
        field.kind = MultipleChoice{std::move(*choices), duzudevi::ServerJson::integer(property, QStringLiteral("minItems")),
                                    duzudevi::ServerJson::integer(property, QStringLiteral("maxItems"))};
    } else {
        return std::nullopt;
    }
    return field;
}

std::vector<ElicitationField> ElicitationField::fields(const JSONValue& schema)
{
    const std::optional<JSONValue> propertiesMember = schema[QStringLiteral("properties")];
    // The pointer reads from propertiesMember, which must stay alive until the last at() below.
    const JSONValue::Object* properties = propertiesMember ? propertiesMember->objectValue() : nullptr;
    if (!properties)
        return {};
    std::vector<QString> required;
    for (const QString& name : stringElements(schema[QStringLiteral("required")])) {
        // Names without a property are dropped so that at() finds each one, and repeats are kept
        // once. With properties a, b, c, a "required" of b, a, b, x gives b, a, and then c as
        // optional.
        if (properties->contains(name) && std::find(required.begin(), required.end(), name) == required.end())
            required.push_back(name);
    }
    std::vector<QString> optional;
    for (const auto& [name, property] : *properties) {
        if (std::find(required.begin(), required.end(), name) == required.end())
            optional.push_back(name);
    }
    // Sorting makes the order of the optional fields independent of how the object stores its
    // members.
    std::sort(optional.begin(), optional.end(), scalarLess);

    std::vector<ElicitationField> fields;
    const auto add = [&](const QString& name, bool isRequired) {
        // parse() may give none, so the form can have fewer fields than the schema has properties.
        if (std::optional<ElicitationField> field = parse(name, properties->at(name), isRequired))
            fields.push_back(std::move(*field));
    };
    for (const QString& name : required)
        add(name, true);
    for (const QString& name : optional)
        add(name, false);
    return fields;
}

bool ElicitationField::isDate() const
{
    // Null for any kind but Text, so a choice is never a date, whatever its schema's format says.
    // Other formats, such as "email", stay plain text.
    const Text* text = std::get_if<Text>(&kind);
    return text && text->format && (*text->format == u"date" || *text->format == u"date-time");
}

} // namespace vosk
