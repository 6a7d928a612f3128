#pragma once

#include "RIDuzudidodUravavi/XPC/XPCObject.h"
#include "RIDuzudidodUravavi/XPCCoding/CodingKey.h"
#include "RIDuzudidodUravavi/XPCCoding/XPCScalarKinds.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <limits>

namespace riduzudidoduravavi::XPCTypedReaders {

// One strict reader per value kind: each accepts exactly the XPC type the
// encoder writes for the kind and fails with an XPCDecodingError naming
// the expected and the found type (at the given path) otherwise.
bool readBool(const XPCObject& object, const CodingPath& path);
QString readString(const XPCObject& object, const CodingPath& path);
double readDouble(const XPCObject& object, const CodingPath& path);
float readFloat(const XPCObject& object, const CodingPath& path);
qint64 readInt64(const XPCObject& object, const CodingPath& path);
quint64 readUInt64(const XPCObject& object, const CodingPath& path);
QByteArray readData(const XPCObject& object, const CodingPath& path);
QUuid readUuid(const XPCObject& object, const CodingPath& path);
// The object itself, once it is the container kind asked for.
XPCObject requireDictionary(const XPCObject& object, const CodingPath& path);
XPCObject requireArray(const XPCObject& object, const CodingPath& path);

// The narrower integer kinds, whose value must fit: "Int8", "UInt16", ...
[[noreturn]] void failNotFitting(const QString& value, const char* kindName, const CodingPath& path);

template<class T>
constexpr const char* integerKindName()
{
    constexpr bool isSigned = std::numeric_limits<T>::is_signed;
    switch (sizeof(T)) {
    case 1: return isSigned ? "Int8" : "UInt8";
    case 2: return isSigned ? "Int16" : "UInt16";
    case 4: return isSigned ? "Int32" : "UInt32";
    default: return isSigned ? "Int64" : "UInt64";
    }
}

template<class T>
T readScalar(const XPCObject& object, const CodingPath& path)
{
    if constexpr (std::is_same_v<T, bool>) {
        return readBool(object, path);
    } else if constexpr (std::is_same_v<T, QString>) {
        return readString(object, path);
    } else if constexpr (std::is_same_v<T, double>) {
        return readDouble(object, path);
    } else if constexpr (std::is_same_v<T, float>) {
        return readFloat(object, path);
    } else if constexpr (isXPCSignedKind<T>) {
        const qint64 value = readInt64(object, path);
        if (value < qint64(std::numeric_limits<T>::min()) || value > qint64(std::numeric_limits<T>::max()))
            failNotFitting(QString::number(value), integerKindName<T>(), path);
        return T(value);
    } else {
        const quint64 value = readUInt64(object, path);
        if (value > quint64(std::numeric_limits<T>::max()))
            failNotFitting(QString::number(value), integerKindName<T>(), path);
        return T(value);
    }
}

} // namespace riduzudidoduravavi::XPCTypedReaders
