/*
 * Checks a tool's JSON arguments against a part of JSON Schema and appends an English sentence for
 * each problem found. The entry function tests type, enum and const, then descends through
 * checkItems and checkMembers, which call it again for elements and members with a longer path.
 * All steps share the one problem list and only append to it; a problem in one member does not
 * stop the check of its siblings, so a single run can report several. Keywords not read here have
 * no effect, and a keyword whose value has an unexpected shape is mostly passed over.
 */
#include "Core/Integrations/ToolArgumentValidation.h"

#include <algorithm>
#include <cmath>

namespace vosk {

namespace {

using duzudevi::JSONValue;
using Kind = JSONValue::Kind;

// An empty path stands for the outermost value, which has no name of its own.
QString subjectName(const QString& path)
{
    return path.isEmpty() ? QStringLiteral("The arguments") : path;
}

// The path "filter" and the key "date" give "filter.date"; at the root the key stands alone.
QString memberName(const QString& path, const QString& key)
{
    return path.isEmpty() ? key : path + u'.' + key;
}

// The listed type names; none means the schema asks for no type.
QStringList typeNames(const JSONValue& schema)
{
    const std::optional<JSONValue> type = schema[QStringLiteral("type")];
    if (!type)
        return {};
    if (const std::optional<QString> name = type->stringValue())
        return {*name};
    QStringList names;
    // Handles a list such as ["string", "null"]. Entries that are not text are skipped, so a list
    // without any text ends up like a schema that names no type.
    if (const JSONValue::Array* list = type->arrayValue()) {
        for (const JSONValue& element : *list) {
            if (const std::optional<QString> name = element.stringValue())
                names.append(*name);
        }
    }
    return names;
}

bool fitsType(const JSONValue& value, const QString& name)
{
    const Kind kind = value.kind();
    if (name == u"boolean")
        return kind == Kind::boolean;
    if (name == u"integer") {
        if (kind == Kind::integer)
            return true;
        // A number written with a fraction part still counts when it is whole: 2.0 equals its
        // truncation and fits, 2.5 is cut to 2 and does not. The finite test is needed because
        // infinity equals its own truncation.
        const std::optional<double> number = value.doubleValue();
        return number && std::isfinite(*number) && std::trunc(*number) == *number;
    }
    if (name == u"number")
        return kind == Kind::integer || kind == Kind::floatingPoint;
    if (name == u"string")
        return kind == Kind::string;
    if (name == u"array")
        return kind == Kind::array;
    if (name == u"object")
        return kind == Kind::object;
    if (name == u"null")
        return kind == Kind::null;
    // A type this check does not know accepts everything.
    return true;
}

QString typePhrase(const QString& name)
{
    if (name == u"object")
        return QStringLiteral("an object");
    if (name == u"array")
        return QStringLiteral("an array");
    if (name == u"integer")
        return QStringLiteral("an integer");
    if (name == u"null")
        return QStringLiteral("null");
    // Only "boolean", "number" and "string" get here from checkType, so "a" is the right article:
    // a list with an unknown name fits every value and never leads to a message.
    return QStringLiteral("a ") + name;
}

// English either-or list: "A", "A or B", "A, B, or C".
QString eitherOrList(const QStringList& phrases)
{
    // For an empty list value(0) gives an empty text, where an index would be out of range.
    if (phrases.size() <= 1)
        return phrases.value(0);
    if (phrases.size() == 2)
        return phrases[0] + QStringLiteral(" or ") + phrases[1];
    return QStringList(phrases.begin(), phrases.end() - 1).join(QStringLiteral(", ")) + QStringLiteral(", or ")
        + phrases.last();
}

QString kindPhrase(const JSONValue& value)
{
    switch (value.kind()) {
    case Kind::null:
        return QStringLiteral("null");
    case Kind::boolean:
        return QStringLiteral("a boolean");
    case Kind::integer:
        return QStringLiteral("an integer");
    // Named "a number" so that 2.5 under the type "integer" reads "must be an integer, not a
    // number."
    case Kind::floatingPoint:
        return QStringLiteral("a number");
    case Kind::string:
        return QStringLiteral("a string");
    case Kind::array:
        return QStringLiteral("an array");
    case Kind::object:
        return QStringLiteral("an object");
    }
    return QStringLiteral("null");
}

bool isNumber(const JSONValue& value)
{
    return value.kind() == Kind::integer || value.kind() == Kind::floatingPoint;
}

// Call it only after isNumber has said yes; for other kinds the optional read here may be empty.
double numericValue(const JSONValue& value)
{
    if (value.kind() == Kind::integer)
        return double(*value.intValue());
    return *value.doubleValue();
}

// Enum and const compare numbers by value (2 equals 2.0); everything else
// by the value's own equality.
bool sameValue(const JSONValue& a, const JSONValue& b)
{
    if (isNumber(a) && isNumber(b)) {
        // Integers are compared as integers because a double cannot hold each one above 2^53:
        // 9007199254740992 and 9007199254740993 would come out equal.
        if (a.kind() == Kind::integer && b.kind() == Kind::integer)
            return a.intValue() == b.intValue();
        return numericValue(a) == numericValue(b);
    }
    return a == b;
}

// Returns false when the value's type does not fit, which ends its checks.
bool checkType(const JSONValue& value, const JSONValue& schema, const QString& path, QStringList& problems)
{
    const QStringList names = typeNames(schema);
    if (names.isEmpty())
        return true;
    const bool fits = std::any_of(names.begin(), names.end(), [&value](const QString& name) { return fitsType(value, name); });
    if (fits)
        return true;
    QStringList phrases;
    for (const QString& name : names)
        phrases.append(typePhrase(name));
    // For a text in "limit" under the types integer and null this gives "limit must be an integer
    // or null, not a string."
    problems.append(subjectName(path) + QStringLiteral(" must be ") + eitherOrList(phrases) + QStringLiteral(", not ")
                    + kindPhrase(value) + u'.');
    return false;
}

bool checkEnum(const JSONValue& value, const JSONValue& schema, const QString& path, QStringList& problems)
{
    const std::optional<JSONValue> options = schema[QStringLiteral("enum")];
    // The list points into the value held by "options", which therefore has to stay in scope as
    // long as the list is read.
    const JSONValue::Array* list = options ? options->arrayValue() : nullptr;
    if (!list)
        return true;
    // One equal option is enough. An empty list matches nothing, so each value fails it.
    if (std::any_of(list->begin(), list->end(), [&value](const JSONValue& option) { return sameValue(value, option); }))
        return true;
    QStringList written;
    for (const JSONValue& option : *list)
        written.append(option.jsonString());
    problems.append(subjectName(path) + QStringLiteral(" must be one of: ") + written.join(QStringLiteral(", ")) + u'.');
    return false;
}

bool checkConst(const JSONValue& value, const JSONValue& schema, const QString& path, QStringList& problems)
{
    const std::optional<JSONValue> constant = schema[QStringLiteral("const")];
    if (!constant || sameValue(value, *constant))
        return true;
    // The constant is written as JSON, so a text appears in quotes and the text "5" can be told
    // from the number 5.
    problems.append(subjectName(path) + QStringLiteral(" must be ") + constant->jsonString() + u'.');
    return false;
}

void checkItems(const JSONValue::Array& elements, const JSONValue& schema, const QString& path, QStringList& problems)
{
    const std::optional<JSONValue> items = schema[QStringLiteral("items")];
    // Only a single schema object is applied, and it goes for each element; any other form of
    // "items" leaves the elements unchecked.
    if (!items || !items->objectValue())
        return;
    // An element needs a name before its bracket: the third element of "tags" is "tags[2]", and
    // the first of an outermost array is "arguments[0]".
    const QString base = path.isEmpty() ? QStringLiteral("arguments") : path;
    for (size_t index = 0; index < elements.size(); ++index)
        validateToolArguments(elements[index], *items, base + u'[' + QString::number(index) + u']', problems);
}

// An object's member names in ascending order.
QStringList sortedKeys(const JSONValue::Object& object)
{
    // Walking names in this order keeps the order of the messages the same for the same input,
    // however the object itself iterates.
    QStringList keys;
    for (const auto& [key, member] : object)
        keys.append(key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

void checkRequired(const JSONValue::Object& members, const JSONValue& schema, const QString& path, QStringList& problems)
{
    const std::optional<JSONValue> required = schema[QStringLiteral("required")];
    if (!required || !required->arrayValue())
        return;
    for (const JSONValue& entry : *required->arrayValue()) {
        const std::optional<QString> key = entry.stringValue();
        // Only presence counts: a member whose value is null is not missing, and whether null is
        // allowed is left to its own schema. Entries that are not text are skipped.
        if (key && !members.contains(*key))
            problems.append(memberName(path, *key) + QStringLiteral(" is required."));
    }
}

void checkExtraMembers(const JSONValue::Object& members, const JSONValue::Object& properties, const JSONValue& schema,
                       const QString& path, QStringList& problems)
{
    const std::optional<JSONValue> additional = schema[QStringLiteral("additionalProperties")];
    // Only a literal false forbids extra members. If the keyword is true or a schema object, the
    // comparison with false does not hold and the extra members go unchecked.
    if (!additional || additional->boolValue() != false)
        return;
    const QStringList propertyNames = sortedKeys(properties);
    // The hint lists the allowed names, as in "colour is not a parameter of this tool (it takes
    // limit, query)." Without any properties it is left out, so no empty brackets appear.
    const QString takes = propertyNames.isEmpty()
        ? QString()
        : QStringLiteral(" (it takes ") + propertyNames.join(QStringLiteral(", ")) + u')';
    for (const QString& key : sortedKeys(members)) {
        if (!properties.contains(key))
            problems.append(memberName(path, key) + QStringLiteral(" is not a parameter of this tool") + takes + u'.');
    }
}

void checkMembers(const JSONValue::Object& members, const JSONValue& schema, const QString& path, QStringList& problems)
{
    // Gives the reference below something lasting to bind to when the schema has no usable
    // "properties". If extra members are forbidden as well, each member is then reported.
    static const JSONValue::Object noProperties;
    const std::optional<JSONValue> propertiesValue = schema[QStringLiteral("properties")];
    const JSONValue::Object& properties =
        propertiesValue && propertiesValue->objectValue() ? *propertiesValue->objectValue() : noProperties;

    // Messages come in a fixed order: missing members, then unknown ones, then the problems inside
    // the known ones.
    checkRequired(members, schema, path, problems);
    checkExtraMembers(members, properties, schema, path, problems);
    for (const QString& name : sortedKeys(properties)) {
        const auto member = members.find(name);
        // An absent member is skipped, since checkRequired has already reported it if it had to be
        // there.
        if (member != members.end())
            validateToolArguments(member->second, properties.at(name), memberName(path, name), problems);
    }
}

} // namespace

void validateToolArguments(const JSONValue& value, const JSONValue& schema, const QString& path, QStringList& problems)
{
    // A schema that is not an object sets no rules here, so the value below it is not looked into.
    if (!schema.objectValue())
        return;
    // The first failing check ends this value, so one wrong value yields one sentence: the text
    // "5" where an integer is wanted is reported for its type and not again for the enum. It also
    // keeps the descent away from values that have already failed.
    if (!checkType(value, schema, path, problems))
        return;
    if (!checkEnum(value, schema, path, problems))
        return;
    if (!checkConst(value, schema, path, problems))
        return;
    // The keywords for elements and members apply only to values of that kind, so "items" has no
    // effect on a text or an object.
    if (const JSONValue::Array* elements = value.arrayValue())
        checkItems(*elements, schema, path, problems);
    if (const JSONValue::Object* members = value.objectValue())
        checkMembers(*members, schema, path, problems);
}

} // namespace vosk
