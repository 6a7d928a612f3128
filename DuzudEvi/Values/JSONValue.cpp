/*
 * Converts JSON trees between nlohmann::json, QVariant and JSONValue, and gives them lookup,
 * equality, hashing and text. The walks over a finished tree switch on kind(), which is the index
 * of the payload variant, so the std::get in a case matches the alternative held. Arrays and
 * objects sit behind shared pointers to const containers, so a copy shares its children and no
 * method here changes a tree once it is built. Equality and hash() must change together, because
 * equal values have to hash alike.
 */
#include "Values/JSONValue.h"

#include "Json/JsonText.h"

#include <QMetaType>
#include <QStringList>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>
#include <bit>
#include <cmath>
#include <stdexcept>

namespace duzudevi {

namespace {

// Below 2^53 every whole double is exactly an integer.
constexpr double largestExactInteger = 9007199254740992.0;

// Folds one value into a running hash. The shifted seed makes the result depend on the order of
// the calls, which suits arrays; object members need the separate treatment in hash().
size_t mixHash(size_t seed, size_t value)
{
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// What becomes of a node that JSON cannot hold (nlohmann's binary values).
enum class ForeignNodes { becomeNull, fail };

// Converts a whole tree; returns none when a foreign node is met and the
// policy says fail.
std::optional<JSONValue> convertJson(const Json& value, ForeignNodes foreignNodes)
{
    switch (value.type()) {
    case Json::value_t::null:
        return JSONValue();
    case Json::value_t::boolean:
        return JSONValue(value.get<bool>());
    case Json::value_t::number_integer:
        return JSONValue(value.get<std::int64_t>());
    // nlohmann parses a non-negative integer as unsigned, so a plain 5 arrives here and becomes
    // the integer 5. Only a number above the signed 64-bit range, such as 9223372036854775808,
    // turns into a double in the constructor.
    case Json::value_t::number_unsigned:
        return JSONValue(value.get<std::uint64_t>());
    case Json::value_t::number_float:
        return JSONValue(value.get<double>());
    case Json::value_t::string:
        return JSONValue(QString::fromStdString(value.get_ref<const std::string&>()));
    case Json::value_t::array: {
        JSONValue::Array elements;
        elements.reserve(value.size());
        for (const Json& element : value) {
            // Under the fail policy one foreign node at any depth abandons the whole tree, so a
            // caller gets a complete value or none.
            std::optional<JSONValue> converted = convertJson(element, foreignNodes);
            if (!converted)
                return std::nullopt;
            elements.push_back(std::move(*converted));
        }
        return JSONValue(std::move(elements));
    }
    case Json::value_t::object: {
        JSONValue::Object members;
        for (const auto& [key, member] : value.items()) {
            std::optional<JSONValue> converted = convertJson(member, foreignNodes);
            if (!converted)
                return std::nullopt;
            members.emplace(QString::fromStdString(key), std::move(*converted));
        }
        return JSONValue(std::move(members));
    }
    // Both kinds leave the switch, so that the policy below decides about them.
    case Json::value_t::binary:
    case Json::value_t::discarded:
        break;
    }
    if (foreignNodes == ForeignNodes::becomeNull)
        return JSONValue();
    return std::nullopt;
}

} // namespace

JSONValue::JSONValue(bool value)
    : m_payload(value)
{
}

JSONValue::JSONValue(QString value)
    : m_payload(std::move(value))
{
}

// Without this overload a string literal would pick the bool constructor, since a pointer converts
// to bool more readily than to QString, and "two" would become true.
JSONValue::JSONValue(const char* utf8)
    : m_payload(QString::fromUtf8(utf8))
{
}

// The elements move into one shared block, which later copies of this value only reference.
JSONValue::JSONValue(Array elements)
    : m_payload(std::make_shared<const Array>(std::move(elements)))
{
}

JSONValue::JSONValue(Object members)
    : m_payload(std::make_shared<const Object>(std::move(members)))
{
}

JSONValue JSONValue::array(std::initializer_list<JSONValue> elements)
{
    return JSONValue(Array(elements));
}

JSONValue JSONValue::object(std::initializer_list<std::pair<QString, JSONValue>> members)
{
    Object object;
    for (const auto& [key, member] : members) {
        // emplace leaves an existing member alone and reports false, so {{"a", 1}, {"a", 2}}
        // throws instead of silently losing the 2.
        if (!object.emplace(key, member).second)
            throw std::invalid_argument("JSONValue::object: the key \"" + key.toStdString() + "\" appears twice");
    }
    return JSONValue(std::move(object));
}

JSONValue JSONValue::fromAny(const Json& value)
{
    // Dereferencing unchecked is valid because a foreign node is the only source of an empty
    // result, and this policy turns it into null.
    return *convertJson(value, ForeignNodes::becomeNull);
}

JSONValue JSONValue::fromVariant(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return JSONValue(value.toBool());
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return JSONValue(value.toLongLong());
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return JSONValue(value.toULongLong());
    case QMetaType::Float:
    case QMetaType::Double:
        // A whole number such as 2.0 stays a double here; it is not turned into an integer.
        return JSONValue(value.toDouble());
    case QMetaType::QString:
        return JSONValue(value.toString());
    case QMetaType::QStringList:
    // toList also turns a string list into a list of variants, so both types share the recursion
    // and {"a", "b"} becomes an array of two strings.
    case QMetaType::QVariantList: {
        Array elements;
        for (const QVariant& element : value.toList())
            elements.push_back(fromVariant(element));
        return JSONValue(std::move(elements));
    }
    case QMetaType::QVariantMap: {
        Object members;
        const QVariantMap map = value.toMap();
        for (auto member = map.cbegin(); member != map.cend(); ++member)
            members.emplace(member.key(), fromVariant(member.value()));
        return JSONValue(std::move(members));
    }
    // A hash iterates in no fixed order, but Object sorts by key, so the result equals the one
    // from a QVariantMap with the same members.
    case QMetaType::QVariantHash: {
        Object members;
        const QVariantHash hash = value.toHash();
        for (auto member = hash.cbegin(); member != hash.cend(); ++member)
            members.emplace(member.key(), fromVariant(member.value()));
        return JSONValue(std::move(members));
    }
    default:
        // No value, null, and kinds JSON cannot hold (dates, bytes, other objects).
        return JSONValue();
    }
}

Json JSONValue::toJson() const
{
    switch (kind()) {
    case Kind::null:
        return nullptr;
    case Kind::boolean:
        return std::get<bool>(m_payload);
    case Kind::integer:
        return std::get<qint64>(m_payload);
    case Kind::floatingPoint:
        // Infinite and NaN doubles pass through unchanged, which is why jsonString looks for them
        // before it calls this method.
        return std::get<double>(m_payload);
    case Kind::string:
        return std::get<QString>(m_payload);
    case Kind::array: {
        // A default-constructed Json is null, so the explicit array makes an empty one come out as
        // [].
        Json array = Json::array();
        for (const JSONValue& element : *arrayValue())
            array.push_back(element.toJson());
        return array;
    }
    case Kind::object: {
        // As with arrays, this keeps an empty object as {} rather than null.
        Json object = Json::object();
        for (const auto& [key, member] : *objectValue())
            object[key.toStdString()] = member.toJson();
        return object;
    }
    }
    // Each kind returns above. A new Kind needs its own case, because reaching this point is
    // undefined behaviour.
    Q_UNREACHABLE();
}

QVariant JSONValue::anyValue() const
{
    switch (kind()) {
    case Kind::null:
        // This variant holds a null pointer and is not an invalid QVariant; fromVariant sends it
        // to its default case and so restores null.
        return QVariant::fromValue(nullptr);
    case Kind::boolean:
        return QVariant(std::get<bool>(m_payload));
    case Kind::integer:
        return QVariant(std::get<qint64>(m_payload));
    case Kind::floatingPoint:
        return QVariant(std::get<double>(m_payload));
    case Kind::string:
        return QVariant(std::get<QString>(m_payload));
    case Kind::array: {
        QVariantList list;
        for (const JSONValue& element : *arrayValue())
            list.append(element.anyValue());
        return list;
    }
    case Kind::object: {
        QVariantMap map;
        for (const auto& [key, member] : *objectValue())
            map.insert(key, member.anyValue());
        return map;
    }
    }
    Q_UNREACHABLE();
}

// A member that is present but null gives a null JSONValue, while a missing key gives no value:
// for {"a": null}, "a" and "b" answer differently. The result is a copy that shares any nested
// containers.
std::optional<JSONValue> JSONValue::operator[](const QString& key) const
{
    const Object* members = objectValue();
    if (!members)
        return std::nullopt;
    const auto member = members->find(key);
    if (member == members->end())
        return std::nullopt;
    return member->second;
}

std::optional<qint64> JSONValue::intValue() const
{
    if (const auto* integer = std::get_if<qint64>(&m_payload))
        return *integer;
    // A double of 3.0 gives 3 and 3.5 gives none. The bound itself is excluded because
    // neighbouring integers collapse onto it: 9007199254740993 stored as a double reads
    // 9007199254740992. Values stored as integers returned above and have no such limit.
    if (const auto* number = std::get_if<double>(&m_payload)) {
        // The comparison is false for NaN, so NaN and infinities fall through.
        if (std::fabs(*number) < largestExactInteger && std::trunc(*number) == *number)
            return qint64(*number);
    }
    return std::nullopt;
}

std::optional<bool> JSONValue::boolValue() const
{
    if (const auto* value = std::get_if<bool>(&m_payload))
        return *value;
    return std::nullopt;
}

// An integer gives none here, even though it would fit a double, so a caller that accepts any
// number must also ask intValue().
std::optional<double> JSONValue::doubleValue() const
{
    if (const auto* value = std::get_if<double>(&m_payload))
        return *value;
    return std::nullopt;
}

std::optional<QString> JSONValue::stringValue() const
{
    if (const auto* value = std::get_if<QString>(&m_payload))
        return *value;
    return std::nullopt;
}

// The pointer leads into the shared block and stays valid only while some JSONValue still holds
// that block. An empty array gives a pointer to an empty vector, not null.
const JSONValue::Array* JSONValue::arrayValue() const
{
    if (const auto* value = std::get_if<std::shared_ptr<const Array>>(&m_payload))
        return value->get();
    return nullptr;
}

const JSONValue::Object* JSONValue::objectValue() const
{
    if (const auto* value = std::get_if<std::shared_ptr<const Object>>(&m_payload))
        return value->get();
    return nullptr;
}

QString JSONValue::jsonString(bool pretty) const
{
    // nlohmann would write each such number as null inside the text; the
    // value as a whole has no JSON form instead.
    if (holdsNonFiniteNumber())
        return QStringLiteral("null");
    const Json json = toJson();
    return QString::fromUtf8(pretty ? JsonText::pretty(json) : JsonText::compact(json));
}

bool JSONValue::holdsNonFiniteNumber() const
{
    switch (kind()) {
    case Kind::floatingPoint:
        return !std::isfinite(std::get<double>(m_payload));
    case Kind::array:
        for (const JSONValue& element : *arrayValue()) {
            if (element.holdsNonFiniteNumber())
                return true;
        }
        return false;
    case Kind::object:
        for (const auto& member : *objectValue()) {
            if (member.second.holdsNonFiniteNumber())
                return true;
        }
        return false;
    // The remaining kinds carry no double and have no children to search.
    default:
        return false;
    }
}

bool JSONValue::operator==(const JSONValue& other) const
{
    // The std::get calls on other below rely on this check, since they use this value's kind for
    // both sides.
    if (kind() != other.kind())
        return false;
    switch (kind()) {
    case Kind::null:
        return true;
    case Kind::boolean:
        return std::get<bool>(m_payload) == std::get<bool>(other.m_payload);
    case Kind::integer:
        return std::get<qint64>(m_payload) == std::get<qint64>(other.m_payload);
    case Kind::floatingPoint:
        return std::get<double>(m_payload) == std::get<double>(other.m_payload);
    case Kind::string:
        return std::get<QString>(m_payload) == std::get<QString>(other.m_payload);
    case Kind::array:
        // Compares contents, not pointers, so trees built separately can be equal. An array
        // holding NaN is therefore unequal even to its own copy.
        return *arrayValue() == *other.arrayValue();
    case Kind::object:
        return *objectValue() == *other.objectValue();
    }
    Q_UNREACHABLE();
}

size_t JSONValue::hash() const noexcept
{
    // Mixing the kind in first gives values such as 1 and 1.0, which are not equal, different
    // starting points.
    const size_t kindNumber = size_t(kind());
    switch (kind()) {
    case Kind::null:
        return mixHash(0, kindNumber);
    case Kind::boolean:
        return mixHash(mixHash(0, kindNumber), std::get<bool>(m_payload) ? 1 : 0);
    case Kind::integer:
        return mixHash(mixHash(0, kindNumber), size_t(std::get<qint64>(m_payload)));
    case Kind::floatingPoint: {
        const double number = std::get<double>(m_payload);
        // -0.0 equals 0.0, so both hash as 0.0.
        return mixHash(mixHash(0, kindNumber), std::bit_cast<quint64>(number == 0 ? 0.0 : number));
    }
    case Kind::string:
        return mixHash(mixHash(0, kindNumber), qHash(std::get<QString>(m_payload)));
    case Kind::array: {
        const Array& elements = *arrayValue();
        // The length goes in before the elements, and each element then builds on the result so
        // far, so position counts.
        size_t combined = mixHash(mixHash(0, kindNumber), elements.size());
        for (const JSONValue& element : elements)
            combined = mixHash(combined, element.hash());
        return combined;
    }
    case Kind::object: {
        // Exclusive or, so the members' order cannot matter.
        size_t members = 0;
        // Each key is mixed with its own member before the exclusive or, so {"a": 1, "b": 2} and
        // {"a": 2, "b": 1} combine different terms.
        for (const auto& [key, member] : *objectValue())
            members ^= mixHash(qHash(key), member.hash());
        return mixHash(mixHash(0, kindNumber), members);
    }
    }
    Q_UNREACHABLE();
}

JSONValue JsonCodec<JSONValue>::decode(const JsonValueReader& value)
{
    // Unlike fromAny, reading through the codec reports binary data as an error; the dereference
    // below relies on fail not returning.
    std::optional<JSONValue> converted = convertJson(value.json(), ForeignNodes::fail);
    if (!converted)
        value.fail(QStringLiteral("expected a JSON value, found binary data"));
    return *converted;
}

} // namespace duzudevi
