#pragma once

#include "Json/Json.h"
#include "Json/JsonReader.h"

#include <QHashFunctions>
#include <QString>
#include <QVariant>
#include <concepts>
#include <cstddef>
#include <limits>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace duzudevi {

// A typed JSON value: tool input schemas and tool arguments as a tree of
// cases. Unlike a bare nlohmann::json, an integer and a double are different
// values even when their numbers are equal, and a bool is never a number.
//
// Arrays and objects are shared and immutable, so copies are cheap.
class JSONValue {
public:
    using Array = std::vector<JSONValue>;
    // Keys keep no meaningful order; the map only makes equality and output stable.
    using Object = std::map<QString, JSONValue>;

    // In the order of the payload's alternatives, which is also the order hashing numbers them.
    enum class Kind { null, boolean, integer, floatingPoint, string, array, object };

    JSONValue() = default;
    JSONValue(std::nullptr_t) { }
    JSONValue(bool value);
    // Integers are signed 64-bit; an unsigned number beyond that range becomes a double.
    template<std::integral Integer>
        requires(!std::same_as<Integer, bool> && !std::same_as<Integer, char>)
    JSONValue(Integer value)
    {
        if constexpr (std::is_unsigned_v<Integer> && sizeof(Integer) >= sizeof(qint64)) {
            if (value > quint64(std::numeric_limits<qint64>::max())) {
                m_payload = double(value);
                return;
            }
        }
        m_payload = qint64(value);
    }
    template<std::floating_point Floating>
    JSONValue(Floating value)
        : m_payload(double(value))
    {
    }
    JSONValue(QString value);
    JSONValue(const char* utf8);
    JSONValue(Array elements);
    JSONValue(Object members);

    // Literal-like builders: JSONValue::array({1, "two"}), JSONValue::object({{"a", 1}}).
    static JSONValue array(std::initializer_list<JSONValue> elements);
    // Throws std::invalid_argument when a key appears twice.
    static JSONValue object(std::initializer_list<std::pair<QString, JSONValue>> members);

    // From an untyped value as tool arguments arrive. Never fails: a kind
    // that JSON cannot hold (bytes, dates, ...) becomes null.
    static JSONValue fromAny(const Json& value);
    static JSONValue fromVariant(const QVariant& value);

    // The untyped forms: nlohmann::json for the wire, QVariant for Qt-side code.
    // Converting back with fromAny / fromVariant gives an equal value.
    Json toJson() const;
    QVariant anyValue() const;

    Kind kind() const { return Kind(m_payload.index()); }
    bool isNull() const { return kind() == Kind::null; }

    // The member under key for an object; none for a missing key or any other kind.
    std::optional<JSONValue> operator[](const QString& key) const;

    // An integer's number, or a double's when it is whole and below 2^53 in magnitude.
    std::optional<qint64> intValue() const;
    // Each of these answers only for its own kind.
    std::optional<bool> boolValue() const;
    std::optional<double> doubleValue() const;
    std::optional<QString> stringValue() const;
    const Array* arrayValue() const;
    const Object* objectValue() const;

    // JSON text with sorted keys and "/" left unescaped; "null" when the
    // value holds an infinite or NaN double, which JSON cannot express.
    QString jsonString(bool pretty = false) const;

    // Same kind and equal payloads: 1 and 1.0 differ, 0.0 equals -0.0, NaN equals nothing.
    bool operator==(const JSONValue& other) const;

    size_t hash() const noexcept;

private:
    using Payload = std::variant<std::monostate, bool, qint64, double, QString, std::shared_ptr<const Array>,
                                 std::shared_ptr<const Object>>;

    bool holdsNonFiniteNumber() const;

    Payload m_payload;
};

inline size_t qHash(const JSONValue& value, size_t seed = 0) noexcept
{
    return ::qHash(value.hash(), seed);
}

// Reads any JSON value (numbers written as integers become integers, all
// others doubles) and writes it back as the same kind.
template<>
struct JsonCodec<JSONValue> {
    static JSONValue decode(const JsonValueReader& value);
    static Json encode(const JSONValue& value) { return value.toJson(); }
};

} // namespace duzudevi

template<>
struct std::hash<duzudevi::JSONValue> {
    size_t operator()(const duzudevi::JSONValue& value) const noexcept { return value.hash(); }
};
