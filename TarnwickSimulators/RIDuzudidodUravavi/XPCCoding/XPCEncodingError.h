#pragma once

#include "RIDuzudidodUravavi/XPCCoding/XPCCodingContext.h"

#include "Foundation/UserFacingError.h"

namespace riduzudidoduravavi {

// A value that wrote nothing where an object was needed.
class XPCEncodingError : public duzudevi::UserFacingError {
public:
    explicit XPCEncodingError(XPCCodingContext context);
    const XPCCodingContext& context() const { return m_context; }

private:
    XPCCodingContext m_context;
};

} // namespace riduzudidoduravavi
