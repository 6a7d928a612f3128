/*
 * Turns XPC objects into Qt and C++ values without converting between XPC types. Each reader first
 * calls expect(), which throws on the wrong type, so the accessor after it runs only on an object
 * of its own type. The path serves solely to place errors. The readScalar() template in the header
 * picks among the scalar readers and reports integers outside a narrower kind's range through
 * failNotFitting().
 */
#include "RIDuzudidodUravavi/XPCCoding/XPCTypedReaders.h"

#include "RIDuzudidodUravavi/XPCCoding/XPCDecodingError.h"

#include <QStringDecoder>

namespace riduzudidoduravavi::XPCTypedReaders {

namespace {

// Fails unless the object is of the type; requestedType is the kind the caller asked for.
void expect(const XPCObject& object, XPCType type, const char* requestedType, const CodingPath& path)
{
    // The match is exact: an int64 object holding 5 still fails a request for UInt64.
    if (object.type() == type)
        return;
    throw XPCDecodingError::typeMismatch(
        QString::fromLatin1(requestedType),
        {path, QStringLiteral("Expected %1, found %2").arg(QString::fromLatin1(xpcTypeName(type)), QString::fromLatin1(xpcTypeName(object.type())))});
}

} // namespace

bool readBool(const XPCObject& object, const CodingPath& path)
{
    expect(object, XPCType::boolean, "Bool", path);
    return object.boolValue();
}

QString readString(const XPCObject& object, const CodingPath& path)
{
    expect(object, XPCType::string, "String", path);
    // Stateless makes a sequence cut off at the end an error instead of input held back for a next
    // call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens on conversion to QString, so the explicit type is what lets hasError()
    // below see the outcome.
    const QString text = decoder(object.stringBytes());
    if (decoder.hasError())
        throw XPCDecodingError::dataCorrupted({path, QStringLiteral("String is not valid UTF-8")});
    return text;
}

double readDouble(const XPCObject& object, const CodingPath& path)
{
    expect(object, XPCType::doubleValue, "Double", path);
    return object.doubleValue();
}

float readFloat(const XPCObject& object, const CodingPath& path)
{
    // The error names the 64-bit kind, which is what travels.
    expect(object, XPCType::doubleValue, "Double", path);
    // Digits beyond a float's precision are rounded: 16777217.0 comes back as 16777216.
    return float(object.doubleValue());
}

qint64 readInt64(const XPCObject& object, const CodingPath& path)
{
    expect(object, XPCType::int64, "Int64", path);
    return object.int64Value();
}

quint64 readUInt64(const XPCObject& object, const CodingPath& path)
{
    expect(object, XPCType::uint64, "UInt64", path);
    return object.uint64Value();
}

QByteArray readData(const XPCObject& object, const CodingPath& path)
{
    expect(object, XPCType::data, "Data", path);
    return object.dataBytes();
}

QUuid readUuid(const XPCObject& object, const CodingPath& path)
{
    expect(object, XPCType::uuid, "UUID", path);
    // Held in a local because the view on the next line only borrows the bytes.
    const XPCUuidBytes bytes = object.uuidBytes();
    return QUuid::fromRfc4122(QByteArrayView(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
}

XPCObject requireDictionary(const XPCObject& object, const CodingPath& path)
{
    expect(object, XPCType::dictionary, "Dictionary<String, Any>", path);
    return object;
}

XPCObject requireArray(const XPCObject& object, const CodingPath& path)
{
    expect(object, XPCType::array, "Array<Any>", path);
    return object;
}

void failNotFitting(const QString& value, const char* kindName, const CodingPath& path)
{
    // Reading 300 as Int8 ends in "300 does not fit in Int8"; the XPC type was right, so the error
    // is corrupt data rather than a mismatch.
    throw XPCDecodingError::dataCorrupted({path, value + QStringLiteral(" does not fit in ") + QString::fromLatin1(kindName)});
}

} // namespace riduzudidoduravavi::XPCTypedReaders
