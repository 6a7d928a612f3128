#pragma once

#include <exception>

namespace vosk {

// Whether a failure says the server or web API refused the credentials it
// was sent: an MCP answer of unauthorized, insufficient scope or status 403,
// or an OpenAPI document answered 401 or 403.
bool isKeyRefusal(const std::exception& error);
bool isKeyRefusal(const std::exception_ptr& error);

} // namespace vosk
