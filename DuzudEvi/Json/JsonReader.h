#pragma once

#include "Foundation/Date.h"
#include "Foundation/EnumStrings.h"
#include "Json/Json.h"

#include <QStringList>
#include <optional>
#include <string_view>
#include <vector>

namespace duzudevi {

class JsonObjectReader;
class JsonValueReader;

// How a type reads from and writes to JSON. Record types provide
//   static T fromJson(const JsonObjectReader&);  Json toJson() const;
// and other types specialise JsonCodec.
template<class T>
struct JsonCodec {
    static T decode(const JsonValueReader& value);
    static Json encode(const T& value) { return value.toJson(); }
};

// One JSON value and the key path that leads to it. Every accessor is
// strict: a value of another type fails with JsonDecodeError naming the path.
class JsonValueReader {
public:
    JsonValueReader(const Json& value, QString path = {});

    const Json& json() const { return *m_value; }
    const QString& path() const { return m_path; }
    bool isNull() const { return m_value->is_null(); }

    QString asString() const;
    bool asBool() const;
    // Whole numbers only: 1.5 never reads as an integer; 3.0 does.
    qint64 asInteger() const;
    double asNumber() const;
    Date asDate() const;
    // Standard Base64 text; any other character fails.
    QByteArray asBytes() const;
    JsonObjectReader asObject() const;
    std::vector<JsonValueReader> asArray() const;

    template<class T>
    T as() const { return JsonCodec<T>::decode(*this); }

    [[noreturn]] void fail(const QString& problem) const;

private:
    const Json* m_value;
    QString m_path;
};

// One JSON object. A required key that is missing or null fails; an
// optional key that is missing or null is absent; unknown keys are ignored.
class JsonObjectReader {
public:
    explicit JsonObjectReader(const JsonValueReader& value);

    const QString& path() const { return m_path; }
    const Json& json() const { return *m_object; }
    bool has(std::string_view key) const;
    JsonValueReader required(std::string_view key) const;
    std::optional<JsonValueReader> optional(std::string_view key) const;

    template<class T>
    T get(std::string_view key) const { return required(key).as<T>(); }

    template<class T>
    std::optional<T> getOptional(std::string_view key) const
    {
        if (auto value = optional(key))
            return value->as<T>();
        return std::nullopt;
    }

    template<class T>
    T getOr(std::string_view key, T fallback) const
    {
        if (auto value = optional(key))
            return value->as<T>();
        return fallback;
    }

    [[noreturn]] void fail(const QString& problem) const;

private:
    QString pathOf(std::string_view key) const;

    const Json* m_object;
    QString m_path;
};

template<class T>
T JsonCodec<T>::decode(const JsonValueReader& value)
{
    return T::fromJson(value.asObject());
}

template<>
struct JsonCodec<QString> {
    static QString decode(const JsonValueReader& value) { return value.asString(); }
    static Json encode(const QString& value) { return value; }
};

template<>
struct JsonCodec<bool> {
    static bool decode(const JsonValueReader& value) { return value.asBool(); }
    static Json encode(bool value) { return value; }
};

template<>
struct JsonCodec<qint64> {
    static qint64 decode(const JsonValueReader& value) { return value.asInteger(); }
    static Json encode(qint64 value) { return value; }
};

template<>
struct JsonCodec<double> {
    static double decode(const JsonValueReader& value) { return value.asNumber(); }
    static Json encode(double value) { return value; }
};

template<>
struct JsonCodec<Date> {
    static Date decode(const JsonValueReader& value) { return value.asDate(); }
    static Json encode(Date value) { return value.secondsSinceReference(); }
};

template<>
struct JsonCodec<QByteArray> {
    static QByteArray decode(const JsonValueReader& value) { return value.asBytes(); }
    static Json encode(const QByteArray& value) { return value; }
};

template<>
struct JsonCodec<QStringList> {
    static QStringList decode(const JsonValueReader& value)
    {
        QStringList strings;
        for (const JsonValueReader& element : value.asArray())
            strings.append(element.asString());
        return strings;
    }
    static Json encode(const QStringList& strings)
    {
        Json array = Json::array();
        for (const QString& text : strings)
            array.push_back(text);
        return array;
    }
};

template<class T>
struct JsonCodec<std::vector<T>> {
    static std::vector<T> decode(const JsonValueReader& value)
    {
        std::vector<T> elements;
        for (const JsonValueReader& element : value.asArray())
            elements.push_back(element.as<T>());
        return elements;
    }
    static Json encode(const std::vector<T>& elements)
    {
        Json array = Json::array();
        for (const T& element : elements)
            array.push_back(JsonCodec<T>::encode(element));
        return array;
    }
};

template<StringEnum E>
struct JsonCodec<E> {
    static E decode(const JsonValueReader& value)
    {
        const QString text = value.asString();
        if (auto known = enumFromString<E>(text))
            return *known;
        value.fail(QStringLiteral("\"%1\" is not one of the known values").arg(text));
    }
    static Json encode(E value) { return enumToString(value); }
};

// Reads a whole value, starting the key path at the top.
template<class T>
T decodeJson(const Json& value)
{
    return JsonValueReader(value).as<T>();
}

template<class T>
Json encodeJson(const T& value)
{
    return JsonCodec<T>::encode(value);
}

} // namespace duzudevi
