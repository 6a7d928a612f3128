#pragma once

#include "RIDuzudidodUravavi/XPCCoding/CodingKey.h"

namespace riduzudidoduravavi {

// Where a coding failure happened and what it was; this coding never carries an underlying error.
struct XPCCodingContext {
    CodingPath codingPath;
    QString debugDescription;
};

} // namespace riduzudidoduravavi
