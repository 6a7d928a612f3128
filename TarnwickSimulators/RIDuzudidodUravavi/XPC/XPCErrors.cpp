/*
 * Supplies shared error objects and reads the description out of an error. Each object is made on
 * the first call, which C++ guarantees happens once even with several threads, and later calls
 * return a reference to the same one.
 */
#include "RIDuzudidodUravavi/XPC/XPCErrors.h"

namespace riduzudidoduravavi::XPCErrors {

const XPCObject& connectionInterrupted()
{
    static const XPCObject error = XPCObject::error(QByteArrayLiteral("Connection interrupted"));
    return error;
}

const XPCObject& connectionInvalid()
{
    static const XPCObject error = XPCObject::error(QByteArrayLiteral("Connection invalid"));
    return error;
}

const XPCObject& terminationImminent()
{
    static const XPCObject error = XPCObject::error(QByteArrayLiteral("Termination imminent"));
    return error;
}

std::optional<QByteArray> description(const XPCObject& error)
{
    // The existence test comes first, so the type is asked only of an object that is there.
    if (!error.exists() || error.type() != XPCType::error)
        return std::nullopt;
    const XPCObject text = error.value(descriptionKey);
    if (!text.exists() || text.type() != XPCType::string)
        return std::nullopt;
    return text.stringBytes();
}

} // namespace riduzudidoduravavi::XPCErrors
