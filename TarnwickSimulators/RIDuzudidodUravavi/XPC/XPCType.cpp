/*
 * Maps each XPC type to the name used in messages, such as the refusal that encode builds for an
 * endpoint or a connection.
 */
#include "RIDuzudidodUravavi/XPC/XPCType.h"

namespace riduzudidoduravavi {

const char* xpcTypeName(XPCType type)
{
    switch (type) {
    case XPCType::boolean: return "bool";
    case XPCType::int64: return "int64";
    case XPCType::uint64: return "uint64";
    case XPCType::doubleValue: return "double";
    case XPCType::string: return "string";
    case XPCType::data: return "data";
    case XPCType::uuid: return "uuid";
    case XPCType::array: return "array";
    case XPCType::dictionary: return "dictionary";
    case XPCType::null: return "null";
    case XPCType::date: return "date";
    case XPCType::fileDescriptor: return "fd";
    case XPCType::endpoint: return "endpoint";
    case XPCType::error: return "error";
    case XPCType::connection: return "connection";
    }
    // Reached only by a value outside the enumerators; a new enumerator needs its own case above.
    return "unknown";
}

} // namespace riduzudidoduravavi
