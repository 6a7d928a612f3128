/*
 * Copies an XPC object tree into an immutable value tree and compares such trees. from() chooses a
 * factory by the object's type and calls itself for the members of arrays and dictionaries. Each
 * factory pairs a kind with the payload alternative that the accessors of that kind fetch, so the
 * two must be changed together.
 */
#include "RIDuzudidodUravavi/XPCCoding/XPCValue.h"

namespace riduzudidoduravavi {

namespace {

// Looser than the strict string reader: up to the first NUL, ill-formed sequences replaced.
QString looseText(const QByteArray& bytes)
{
    // The bytes "ab", NUL, "cd" give "ab"; without a NUL the whole array is decoded.
    const qsizetype end = bytes.indexOf('\0');
    return QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
}

bool canonicallyEqual(const QString& left, const QString& right)
{
    // Decomposing both sides makes U+00E9 equal to "e" followed by U+0301, though their code units
    // differ.
    return left.normalized(QString::NormalizationForm_D) == right.normalized(QString::NormalizationForm_D);
}

} // namespace

XPCValue::XPCValue(Kind kind, Payload payload)
    : m_kind(kind)
    , m_payload(std::move(payload))
{
}

XPCValue XPCValue::boolean(bool value) { return XPCValue(Kind::boolean, value); }
XPCValue XPCValue::string(QString value) { return XPCValue(Kind::string, std::move(value)); }
XPCValue XPCValue::int64(qint64 value) { return XPCValue(Kind::int64, value); }
XPCValue XPCValue::uint64(quint64 value) { return XPCValue(Kind::uint64, value); }
XPCValue XPCValue::doubleValue(double value) { return XPCValue(Kind::doubleValue, value); }
XPCValue XPCValue::data(QByteArray value) { return XPCValue(Kind::data, std::move(value)); }
XPCValue XPCValue::uuid(XPCUuidBytes value) { return XPCValue(Kind::uuid, value); }
XPCValue XPCValue::array(Array elements)
{
    // Copying the value later copies this pointer, not the elements; const keeps one holder from
    // changing what the others see.
    return XPCValue(Kind::array, std::make_shared<const Array>(std::move(elements)));
}
XPCValue XPCValue::dictionary(Dictionary entries)
{
    return XPCValue(Kind::dictionary, std::make_shared<const Dictionary>(std::move(entries)));
}
XPCValue XPCValue::other(QString typeName) { return XPCValue(Kind::other, std::move(typeName)); }

XPCValue XPCValue::from(const XPCObject& object)
{
    switch (object.type()) {
    case XPCType::boolean: return boolean(object.boolValue());
    case XPCType::int64: return int64(object.int64Value());
    case XPCType::uint64: return uint64(object.uint64Value());
    case XPCType::doubleValue: return doubleValue(object.doubleValue());
    case XPCType::string: return string(looseText(object.stringBytes()));
    case XPCType::data: return data(object.dataBytes());
    case XPCType::uuid: return uuid(object.uuidBytes());
    case XPCType::null: return null();
    case XPCType::array: {
        Array elements;
        elements.reserve(object.count());
        for (std::size_t index = 0; index < object.count(); ++index)
            elements.push_back(from(object.at(index)));
        return array(std::move(elements));
    }
    case XPCType::dictionary: {
        Dictionary entries;
        object.forEach([&entries](const QByteArray& key, const XPCObject& value) {
            // Different raw keys can become the same text: the single bytes 0xFF and 0xFE both
            // turn into U+FFFD. The entry visited last then replaces the earlier one.
            entries.insert_or_assign(looseText(key), from(value));
            return true;
        });
        return dictionary(std::move(entries));
    }
    default:
        return other(QString::fromLatin1(xpcTypeName(object.type())));
    }
}

bool XPCValue::operator==(const XPCValue& other) const
{
    // Must come first: the accessors below throw if the payload is of another alternative. It also
    // keeps a string apart from a type name with the same text, as both are stored as QString.
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::string:
    case Kind::other: return canonicallyEqual(text(), other.text());
    // Compares the elements through the pointers; comparing the payloads would only tell whether
    // both share one allocation.
    case Kind::array: return arrayValue() == other.arrayValue();
    case Kind::dictionary: return dictionaryValue() == other.dictionaryValue();
    case Kind::null: return true;
    // The variant compares the plain payloads, so 0.0 equals -0.0 and a NaN differs even from its
    // own copy.
    default: return m_payload == other.m_payload;
    }
}

} // namespace riduzudidoduravavi
