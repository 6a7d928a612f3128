#pragma once

#include <QVariant>

namespace simulatorbridgeprotocol {

// Whether a platform-dictionary value holds a number of any width.
inline bool isVariantNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Whether it holds a number with a fraction part (a floating-point one).
inline bool isVariantReal(const QVariant& value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

} // namespace simulatorbridgeprotocol
