/*
 * Passes the context's description to the base class first, then moves the context into the error.
 */
#include "RIDuzudidodUravavi/XPCCoding/XPCEncodingError.h"

namespace riduzudidoduravavi {

XPCEncodingError::XPCEncodingError(XPCCodingContext context)
    : UserFacingError(context.debugDescription, QStringLiteral("xpc_invalid_value"))
    , m_context(std::move(context))
{
}

} // namespace riduzudidoduravavi
