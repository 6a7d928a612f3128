/*
 * Turns XPC objects into JSON and back by recursion. toJson wraps a value in an object whose one
 * key names the type, and fromJson picks the constructor by that key. Dictionaries and errors go
 * through entriesOf and fillEntries, which call the two public functions again for each value, so
 * nesting is followed as deep as it goes. Bytes that JSON text cannot hold are written as base64.
 */
#include "StandInGuests/XPCJsonForm.h"

#include <QStringDecoder>
#include <QUuid>

#include <cstring>
#include <stdexcept>

using riduzudidoduravavi::XPCObject;
using riduzudidoduravavi::XPCType;

namespace standinguests::XPCJsonForm {

namespace {

std::string base64(const QByteArray& bytes)
{
    return bytes.toBase64().toStdString();
}

QByteArray fromBase64(const nlohmann::ordered_json& text)
{
    return QByteArray::fromBase64(QByteArray::fromStdString(text.get<std::string>()));
}

// Tells whether bytes may go into a JSON string as they are; nlohmann's dump throws by default on
// text that is not UTF-8. Stateless makes a sequence cut off at the end count as an error instead
// of being kept for a next call, so the lone byte 0xC3 is refused.
bool isUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString text = decoder(bytes);
    return !decoder.hasError();
}

nlohmann::ordered_json entriesOf(const XPCObject& object)
{
    // Starts as an object because a default JSON value is null: an empty dictionary must come out
    // as {} for fillEntries to take it back.
    nlohmann::ordered_json entries = nlohmann::ordered_json::object();
    object.forEach([&entries](const QByteArray& key, const XPCObject& value) {
        entries[isUtf8(key) ? key.toStdString() : base64(key)] = toJson(value);
        return true;
    });
    return entries;
}

void fillEntries(XPCObject& target, const nlohmann::ordered_json& entries)
{
    if (!entries.is_object())
        throw std::invalid_argument("entries must be a JSON object");
    for (const auto& [key, value] : entries.items())
        target.setValue(QByteArray::fromStdString(key), fromJson(value));
}

} // namespace

nlohmann::ordered_json toJson(const XPCObject& object)
{
    // nlohmann reads a braced list of pairs that start with a string as an object, so {{"int64",
    // 5}} becomes {"int64": 5} and not an array.
    switch (object.type()) {
    case XPCType::boolean: return {{"bool", object.boolValue()}};
    case XPCType::int64: return {{"int64", object.int64Value()}};
    case XPCType::uint64: return {{"uint64", object.uint64Value()}};
    case XPCType::doubleValue: return {{"double", object.doubleValue()}};
    case XPCType::string:
        if (isUtf8(object.stringBytes()))
            return {{"string", object.stringBytes().toStdString()}};
        return {{"stringBytes", base64(object.stringBytes())}};
    case XPCType::data: return {{"data", base64(object.dataBytes())}};
    case XPCType::uuid: {
        const riduzudidoduravavi::XPCUuidBytes bytes = object.uuidBytes();
        // The bytes are taken in network order, the order toRfc4122 gives in fromJson, so a UUID
        // keeps its bytes both ways. QUuid writes lower case, hence the toUpper.
        const QUuid uuid = QUuid::fromRfc4122(QByteArrayView(reinterpret_cast<const char*>(bytes.data()), 16));
        return {{"uuid", uuid.toString(QUuid::WithoutBraces).toUpper().toStdString()}};
    }
    case XPCType::array: {
        // Made an array explicitly, so that an XPC array without elements is written as [] and not
        // as null.
        nlohmann::ordered_json elements = nlohmann::ordered_json::array();
        for (std::size_t index = 0; index < object.count(); ++index)
            elements.push_back(toJson(object.at(index)));
        return {{"array", elements}};
    }
    case XPCType::dictionary: return {{"dictionary", entriesOf(object)}};
    case XPCType::error: return {{"error", entriesOf(object)}};
    case XPCType::null: return {{"null", nullptr}};
    case XPCType::date: return {{"date", object.dateValue()}};
    // A type without a form of its own leaves only its name in the JSON, with null in place of the
    // value.
    default: return {{riduzudidoduravavi::xpcTypeName(object.type()), nullptr}};
    }
}

XPCObject fromJson(const nlohmann::ordered_json& form)
{
    // Checked before begin() is used, since an empty object has no first member; with two members
    // it would be unclear which one names the type.
    if (!form.is_object() || form.size() != 1)
        throw std::invalid_argument("an XPC form is an object with one member");
    const std::string& kind = form.begin().key();
    const nlohmann::ordered_json& value = form.begin().value();
    // A value that get cannot convert, such as text under "int64", throws nlohmann's type_error
    // rather than std::invalid_argument; both derive from std::exception.
    if (kind == "bool")
        return XPCObject::boolean(value.get<bool>());
    if (kind == "int64")
        return XPCObject::int64(value.get<qint64>());
    if (kind == "uint64")
        return XPCObject::uint64(value.get<quint64>());
    if (kind == "double")
        return XPCObject::doubleValue(value.get<double>());
    if (kind == "string")
        return XPCObject::string(QByteArray::fromStdString(value.get<std::string>()));
    if (kind == "stringBytes")
        return XPCObject::string(fromBase64(value));
    if (kind == "data")
        return XPCObject::data(fromBase64(value));
    if (kind == "uuid") {
        const QByteArray bytes = QUuid::fromString(QString::fromStdString(value.get<std::string>())).toRfc4122();
        riduzudidoduravavi::XPCUuidBytes raw{};
        std::memcpy(raw.data(), bytes.constData(), raw.size());
        return XPCObject::uuid(raw);
    }
    if (kind == "array") {
        XPCObject array = XPCObject::array();
        for (const auto& element : value)
            array.append(fromJson(element));
        return array;
    }
    if (kind == "dictionary") {
        XPCObject dictionary = XPCObject::dictionary();
        fillEntries(dictionary, value);
        return dictionary;
    }
    if (kind == "error") {
        XPCObject error = XPCObject::error(std::nullopt);
        fillEntries(error, value);
        return error;
    }
    if (kind == "null")
        return XPCObject::null();
    if (kind == "date")
        return XPCObject::date(value.get<qint64>());
    throw std::invalid_argument("unknown XPC form " + kind);
}

} // namespace standinguests::XPCJsonForm
