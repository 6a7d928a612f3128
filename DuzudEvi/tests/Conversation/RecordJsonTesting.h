#pragma once

#include "Json/JsonDecodeError.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"

#include <QString>

// Helpers for the tests of stored records: read a record from JSON text and
// report where a read stopped.
namespace recordtesting {

inline duzudevi::Json parseText(const char* text)
{
    return duzudevi::JsonText::parse(QByteArrayView(text));
}

template<class T>
T decodeText(const char* text)
{
    return duzudevi::decodeJson<T>(parseText(text));
}

// The key path of the read's failure, or "<no failure>".
template<class T>
QString failurePath(const duzudevi::Json& value)
{
    try {
        duzudevi::decodeJson<T>(value);
    } catch (const duzudevi::JsonDecodeError& error) {
        return error.keyPath();
    }
    return QStringLiteral("<no failure>");
}

template<class T>
QString failurePath(const char* text)
{
    return failurePath<T>(parseText(text));
}

// The value with one key removed or replaced, for "missing" and "mistyped" cases.
inline duzudevi::Json without(duzudevi::Json value, const char* key)
{
    value.erase(key);
    return value;
}

inline duzudevi::Json with(duzudevi::Json value, const char* key, duzudevi::Json replacement)
{
    value[key] = std::move(replacement);
    return value;
}

} // namespace recordtesting
