#pragma once

#include "RIDuzudidodUravavi/XPC/XPCObject.h"

#include <optional>

namespace riduzudidoduravavi::XPCErrors {

// The key under which an error object carries its description.
inline constexpr const char* descriptionKey = "XPCErrorDescription";

// The connection errors, one object each, so callers may compare by identity
// as the platform's do: the peer went away but may come back; the connection
// is gone for good; the peer is about to end.
const XPCObject& connectionInterrupted();
const XPCObject& connectionInvalid();
const XPCObject& terminationImminent();

// The error's description, when it carries one as a string.
std::optional<QByteArray> description(const XPCObject& error);

} // namespace riduzudidoduravavi::XPCErrors
