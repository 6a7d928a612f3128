#pragma once

namespace riduzudidoduravavi {

// The kinds of XPC object. Decoders report mismatches with the platform's
// names for them, so the names are part of the texts the service shows.
enum class XPCType {
    boolean,
    int64,
    uint64,
    doubleValue,
    string,
    data,
    uuid,
    array,
    dictionary,
    null,
    date,
    fileDescriptor,
    endpoint,
    error,
    connection,
};

// "bool", "int64", "uint64", "double", "string", "data", "uuid", "array",
// "dictionary", "null", "date", "fd", "endpoint", "error", "connection".
const char* xpcTypeName(XPCType type);

} // namespace riduzudidoduravavi
