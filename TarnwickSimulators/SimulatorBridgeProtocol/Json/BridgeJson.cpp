/*
 * Provides the strict JSON reading and writing that the bridge types build on. parse limits
 * nesting, and write refuses non-finite numbers before it serialises. The integer readers share
 * wholeNumber and then narrow to their width, except that uint64 first handles values a signed
 * number cannot hold. oneCase and tagged are counterparts: one reads an object keyed by its case
 * name, the other builds it.
 */
#include "SimulatorBridgeProtocol/Json/BridgeJson.h"

#include "SimulatorBridgeProtocol/Json/BridgeEncodingError.h"

#include "Json/JsonDecodeError.h"
#include "Json/JsonNumber.h"
#include "Json/JsonText.h"

#include <cmath>
#include <limits>
#include <vector>

namespace simulatorbridgeprotocol::BridgeJson {

using duzudevi::Json;
using duzudevi::JsonValueReader;

namespace {

// Nesting allowed on top of twice maxTreeDepth; raising the tree depth by one raises the parse
// limit by two.
constexpr int envelopeLevels = 32;

// Walks without recursion, so a value built deeper than any reader accepts is still checked.
void requireFiniteNumbers(const Json& root)
{
    std::vector<const Json*> pending{&root};
    while (!pending.empty()) {
        const Json* value = pending.back();
        pending.pop_back();
        // Checked here because dump would write NaN or an infinity as null without any error.
        if (value->is_number_float() && !std::isfinite(value->get<double>()))
            throw BridgeEncodingError(QStringLiteral("a number is not finite"));
        if (value->is_structured()) {
            for (const Json& element : *value)
                pending.push_back(&element);
        }
    }
}

qint64 wholeNumber(const JsonValueReader& value)
{
    // Anything but a number leaves here, so the code below deals with numbers alone.
    if (!value.json().is_number())
        value.asInteger(); // throws the reader's type-mismatch error
    const std::optional<qint64> integer = duzudevi::JsonNumber::integer(value.json());
    if (!integer)
        value.fail(QStringLiteral("%1 is not a whole number that fits the field")
                       .arg(QString::fromStdString(value.json().dump())));
    return *integer;
}

// Compares as qint64, so Integer must be a type whose limits fit one. For quint32, 4294967295
// passes and 4294967296 fails; quint64 would not work here, which is why uint64 has its own path.
template<class Integer>
Integer inRange(const JsonValueReader& value, qint64 number, const char* width)
{
    if (number < qint64(std::numeric_limits<Integer>::min()) || number > qint64(std::numeric_limits<Integer>::max()))
        value.fail(QStringLiteral("%1 does not fit %2 integer").arg(number).arg(QLatin1StringView(width)));
    return Integer(number);
}

} // namespace

Json parse(QByteArrayView text)
{
    return duzudevi::JsonText::parse(text, 2 * maxTreeDepth + envelopeLevels);
}

QByteArray write(const Json& value)
{
    requireFiniteNumbers(value);
    std::string text;
    try {
        // Compact output with non-ASCII text left as it is. The strict handler throws on invalid
        // UTF-8, which becomes a BridgeEncodingError below.
        text = value.dump(-1, ' ', false, Json::error_handler_t::strict);
    } catch (const Json::exception& error) {
        throw BridgeEncodingError(QString::fromUtf8(error.what()));
    }
    QByteArray written;
    // A lower bound, as each escaped slash adds a byte.
    written.reserve(qsizetype(text.size()));
    // A "/" can only stand inside a string, so escaping every one is exact.
    for (const char byte : text) {
        // The text a/b is written as a\/b, which JSON readers take as the same string.
        if (byte == '/')
            written.append('\\');
        written.append(byte);
    }
    return written;
}

qint32 int32(const JsonValueReader& value)
{
    return inRange<qint32>(value, wholeNumber(value), "a signed 32-bit");
}

quint32 uint32(const JsonValueReader& value)
{
    return inRange<quint32>(value, wholeNumber(value), "an unsigned 32-bit");
}

qint64 int64(const JsonValueReader& value)
{
    return wholeNumber(value);
}

quint64 uint64(const JsonValueReader& value)
{
    const Json& number = value.json();
    // Taken directly, since values from 2^63 up do not fit the qint64 that wholeNumber returns.
    if (number.is_number_unsigned())
        return number.get<quint64>();
    if (number.is_number_float()) {
        // 2^64 is the first double past the unsigned range.
        constexpr double limit = 18446744073709551616.0;
        const double real = number.get<double>();
        // The upper bound is exclusive because converting 2^64 to quint64 is undefined. 3.0 gives
        // 3, while 2.5 fails the trunc test and goes on to wholeNumber.
        if (std::isfinite(real) && std::trunc(real) == real && real >= 0 && real < limit)
            return quint64(real);
    }
    const qint64 whole = wholeNumber(value);
    if (whole < 0)
        value.fail(QStringLiteral("%1 does not fit an unsigned 64-bit integer").arg(whole));
    return quint64(whole);
}

// Returns the position of the one listed name that the object contains, with that member's object.
// Given the names a and b, an object holding only b yields index 1. Keys outside the list are not
// counted, so they do not cause a failure.
UnionCase oneCase(const duzudevi::JsonObjectReader& outer, std::initializer_list<std::string_view> caseNames)
{
    std::optional<size_t> found;
    size_t index = 0;
    for (const std::string_view name : caseNames) {
        if (outer.json().contains(name)) {
            // A second listed name makes the case ambiguous and is refused like having none.
            if (found)
                outer.fail(QStringLiteral("Invalid number of keys found, expected one."));
            found = index;
        }
        ++index;
    }
    if (!found)
        outer.fail(QStringLiteral("Invalid number of keys found, expected one."));
    // The dereference relies on fail having thrown when nothing was found.
    const std::string_view name = *(caseNames.begin() + *found);
    return UnionCase{*found, outer.required(name).asObject()};
}

Json tagged(std::string_view caseName, Json members)
{
    Json outer = Json::object();
    outer[std::string(caseName)] = std::move(members);
    return outer;
}

// Adds one more level: case c with label x and payload 1 gives {"c":{"x":1}}.
Json tagged(std::string_view caseName, std::string_view label, Json payload)
{
    Json inner = Json::object();
    inner[std::string(label)] = std::move(payload);
    return tagged(caseName, std::move(inner));
}

} // namespace simulatorbridgeprotocol::BridgeJson
