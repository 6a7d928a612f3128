/*
 * Assembles JSON Schema fragments as JSONValue objects. The property builders each describe one
 * argument, and their results go as named members into deviceObjectSchema(), which closes them
 * into the schema of a whole input. Nothing here validates: types, names and descriptions are
 * written as given.
 */
#include "Core/DeviceData/DeviceSchemas.h"

#include "Core/DeviceData/DeviceDates.h"

namespace vosk {

using duzudevi::JSONValue;

namespace {

JSONValue stringArray(const QStringList& strings)
{
    JSONValue::Array elements;
    for (const QString& string : strings)
        elements.emplace_back(string);
    return JSONValue(std::move(elements));
}

} // namespace

// The names in required are not checked against properties, so a misspelt one would demand a
// member that additionalProperties then forbids.
JSONValue deviceObjectSchema(JSONValue::Object properties, const QStringList& required)
{
    JSONValue::Object schema{
        {QStringLiteral("type"), JSONValue("object")},
        {QStringLiteral("properties"), JSONValue(std::move(properties))},
        {QStringLiteral("additionalProperties"), JSONValue(false)},
    };
    if (!required.isEmpty())
        schema.emplace(QStringLiteral("required"), stringArray(required));
    return JSONValue(std::move(schema));
}

JSONValue deviceProperty(const QString& type, const QString& description)
{
    return JSONValue::object({{QStringLiteral("type"), type}, {QStringLiteral("description"), description}});
}

JSONValue deviceBooleanProperty(const QString& description)
{
    return deviceProperty(QStringLiteral("boolean"), description);
}

JSONValue deviceIntegerProperty(const QString& description)
{
    return deviceProperty(QStringLiteral("integer"), description);
}

JSONValue deviceStringProperty(const QString& description, const std::optional<QStringList>& values)
{
    JSONValue::Object schema{
        {QStringLiteral("type"), JSONValue("string")},
        {QStringLiteral("description"), JSONValue(description)},
    };
    // Tests whether a list was given, not whether it has entries: no list leaves "enum" out and
    // accepts any string, while an empty list writes "enum": [].
    if (values)
        schema.emplace(QStringLiteral("enum"), stringArray(*values));
    return JSONValue(std::move(schema));
}

// The type is an array of two names, so an explicit null is accepted as well as text; leaving the
// member out is governed by the object's "required" instead.
JSONValue deviceNullableStringProperty(const QString& description)
{
    return JSONValue::object({{QStringLiteral("type"), JSONValue::array({"string", "null"})},
                              {QStringLiteral("description"), description}});
}

JSONValue deviceArrayProperty(JSONValue items, const QString& description)
{
    return JSONValue::object({{QStringLiteral("type"), "array"},
                              {QStringLiteral("items"), std::move(items)},
                              {QStringLiteral("description"), description}});
}

// JSON has no date type, so the accepted forms are told in the description, using the same help
// text that DeviceDates puts in its errors.
JSONValue deviceDateProperty(const QString& description)
{
    return deviceProperty(QStringLiteral("string"), description + u' ' + DeviceDates::formatHelp());
}

} // namespace vosk
