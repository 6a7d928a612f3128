/*
 * Checks the type of each JSON value before reading it, and turns every mismatch into a
 * JsonDecodeError that carries the key path. A value reader hands out an object reader or a list
 * of element readers, and an object reader hands out value readers again, each with its path
 * extended by one step. The readers only point into the JSON tree, so the tree must outlive them
 * and stay unchanged while they are in use.
 */
#include "Json/JsonReader.h"

#include "Json/JsonDecodeError.h"
#include "Json/JsonNumber.h"
#include "Json/StrictBase64.h"

namespace duzudevi {

namespace {

// Gives the words for error messages. Null is what remains once the other tests have failed.
QString typeName(const Json& value)
{
    if (value.is_boolean())
        return QStringLiteral("a boolean");
    if (value.is_number())
        return QStringLiteral("a number");
    if (value.is_string())
        return QStringLiteral("a string");
    if (value.is_array())
        return QStringLiteral("an array");
    if (value.is_object())
        return QStringLiteral("an object");
    return QStringLiteral("null");
}

} // namespace

// Keeps the address of value, not a copy, so a temporary Json must not be passed to a reader that
// outlives the statement.
JsonValueReader::JsonValueReader(const Json& value, QString path)
    : m_value(&value)
    , m_path(std::move(path))
{
}

void JsonValueReader::fail(const QString& problem) const
{
    throw JsonDecodeError(m_path, problem);
}

QString JsonValueReader::asString() const
{
    if (!m_value->is_string())
        fail(QStringLiteral("expected a string, found %1").arg(typeName(*m_value)));
    return QString::fromStdString(m_value->get_ref<const std::string&>());
}

bool JsonValueReader::asBool() const
{
    if (!m_value->is_boolean())
        fail(QStringLiteral("expected a boolean, found %1").arg(typeName(*m_value)));
    return m_value->get<bool>();
}

qint64 JsonValueReader::asInteger() const
{
    if (!m_value->is_number())
        fail(QStringLiteral("expected an integer, found %1").arg(typeName(*m_value)));
    // A number can still be no integer, such as 2.5 or one past the signed range. The second
    // message therefore quotes the number itself, since its type alone would not explain the
    // failure.
    if (const std::optional<qint64> integer = JsonNumber::integer(*m_value))
        return *integer;
    fail(QStringLiteral("expected an integer, found %1").arg(QString::fromStdString(m_value->dump())));
}

// Integers are accepted too and converted to double, so those beyond 2^53 may be rounded.
double JsonValueReader::asNumber() const
{
    if (!m_value->is_number())
        fail(QStringLiteral("expected a number, found %1").arg(typeName(*m_value)));
    return m_value->get<double>();
}

Date JsonValueReader::asDate() const
{
    if (!m_value->is_number())
        fail(QStringLiteral("expected a date as a number of seconds, found %1").arg(typeName(*m_value)));
    return Date::fromSecondsSinceReference(m_value->get<double>());
}

QByteArray JsonValueReader::asBytes() const
{
    if (!m_value->is_string())
        fail(QStringLiteral("expected Base64 text, found %1").arg(typeName(*m_value)));
    std::optional<QByteArray> bytes = StrictBase64::decode(m_value->get_ref<const std::string&>());
    if (!bytes)
        fail(QStringLiteral("the text is not valid Base64"));
    return std::move(*bytes);
}

JsonObjectReader JsonValueReader::asObject() const
{
    return JsonObjectReader(*this);
}

std::vector<JsonValueReader> JsonValueReader::asArray() const
{
    if (!m_value->is_array())
        fail(QStringLiteral("expected an array, found %1").arg(typeName(*m_value)));
    // The elements are readers, not decoded values: a wrong element fails only when it is read.
    // The index goes into its path, so the third element of "items" is "items[2]", and of a
    // top-level array "[2]".
    std::vector<JsonValueReader> elements;
    elements.reserve(m_value->size());
    for (size_t index = 0; index < m_value->size(); ++index)
        elements.emplace_back((*m_value)[index], QStringLiteral("%1[%2]").arg(m_path).arg(index));
    return elements;
}

// The type check happens here, so asObject needs none, and the other methods may call find knowing
// that this is an object. The path is copied, so the value reader itself may be a temporary.
JsonObjectReader::JsonObjectReader(const JsonValueReader& value)
    : m_object(&value.json())
    , m_path(value.path())
{
    if (!m_object->is_object())
        value.fail(QStringLiteral("expected an object, found %1").arg(typeName(*m_object)));
}

QString JsonObjectReader::pathOf(std::string_view key) const
{
    const QString name = QString::fromUtf8(key.data(), qsizetype(key.size()));
    // At the top the path is empty and the key stands alone, without a leading dot; below it,
    // "checkpoint" and "id" give "checkpoint.id".
    return m_path.isEmpty() ? name : m_path + u'.' + name;
}

void JsonObjectReader::fail(const QString& problem) const
{
    throw JsonDecodeError(m_path, problem);
}

bool JsonObjectReader::has(std::string_view key) const
{
    const auto found = m_object->find(key);
    return found != m_object->end() && !found->is_null();
}

JsonValueReader JsonObjectReader::required(std::string_view key) const
{
    const auto found = m_object->find(key);
    // Both failures name the path of the key, not of the object around it, and tell a missing key
    // from a null one. The missing case must be tested first, because the end iterator cannot be
    // dereferenced.
    if (found == m_object->end())
        throw JsonDecodeError(pathOf(key), QStringLiteral("the key is missing"));
    if (found->is_null())
        throw JsonDecodeError(pathOf(key), QStringLiteral("the value is null"));
    return JsonValueReader(*found, pathOf(key));
}

std::optional<JsonValueReader> JsonObjectReader::optional(std::string_view key) const
{
    const auto found = m_object->find(key);
    if (found == m_object->end() || found->is_null())
        return std::nullopt;
    return JsonValueReader(*found, pathOf(key));
}

} // namespace duzudevi
