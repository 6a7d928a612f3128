#pragma once

#include <QString>

#include <optional>

#include <sys/types.h>

// Whether this process may start the web engine. The engine's sandbox does
// not run for the root user, and the browser never runs without it, so as
// root no engine is made and the browser says why.
namespace vosk::WebEngineAvailability {

inline const QString rootRefusal = QStringLiteral(
    "The in-app browser does not run as the root user. Start Tarnwick as a regular user to use it.");

// None when a process of this effective user may start the engine.
std::optional<QString> refusalFor(uid_t effectiveUser);
// For this process.
std::optional<QString> refusal();

} // namespace vosk::WebEngineAvailability
