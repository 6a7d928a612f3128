/*
 * Builds decoding errors through one factory for each kind, all passing through the private
 * constructor. A factory leaves the fields its kind does not use empty, so check kind() before
 * relying on requestedType() or key().
 */
#include "RIDuzudidodUravavi/XPCCoding/XPCDecodingError.h"

namespace riduzudidoduravavi {

// The base is initialised before the members, so the description is read while context is still
// whole; only the last initialiser moves it away.
XPCDecodingError::XPCDecodingError(Kind kind, QString requestedType, CodingKey key, XPCCodingContext context)
    : UserFacingError(context.debugDescription, QStringLiteral("xpc_decoding_failed"))
    , m_kind(kind)
    , m_requestedType(std::move(requestedType))
    , m_key(std::move(key))
    , m_context(std::move(context))
{
}

XPCDecodingError XPCDecodingError::typeMismatch(QString requestedType, XPCCodingContext context)
{
    return XPCDecodingError(Kind::typeMismatch, std::move(requestedType), CodingKey(), std::move(context));
}

XPCDecodingError XPCDecodingError::valueNotFound(QString requestedType, XPCCodingContext context)
{
    return XPCDecodingError(Kind::valueNotFound, std::move(requestedType), CodingKey(), std::move(context));
}

XPCDecodingError XPCDecodingError::keyNotFound(CodingKey key, XPCCodingContext context)
{
    return XPCDecodingError(Kind::keyNotFound, QString(), std::move(key), std::move(context));
}

XPCDecodingError XPCDecodingError::dataCorrupted(XPCCodingContext context)
{
    return XPCDecodingError(Kind::dataCorrupted, QString(), CodingKey(), std::move(context));
}

} // namespace riduzudidoduravavi
