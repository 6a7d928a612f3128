#pragma once

#include "RADurerirEdad/Logging/ControlCoreLogger.h"

namespace radureriredad::ControlCoreGlobalConfiguration {

inline constexpr const char* stderrLoggingEnvironmentVariable = "RADURERIREDAD_LOGGING";
inline constexpr const char* debugLoggingEnvironmentVariable = "RADURERIREDAD_DEBUG_LOGGING";
inline constexpr const char* confirmSignedShimsEnvironmentVariable = "RADURERIREDAD_CONFIRM_SIGNED_SHIMS";
inline constexpr double fastTimeout = 10.0;
inline constexpr double regularTimeout = 30.0;
inline constexpr double slowTimeout = 120.0;

// Read from the environment on every access.
bool confirmCodesignaturesAreValid();

// Made on first read from the two logging switches, then kept; safe from any thread.
LoggerPointer defaultLogger();
// Replacing a logger that was there logs the override through the new one.
void setDefaultLogger(LoggerPointer logger);
// "Default Logger " and the logger's type, or "(nil)"; never makes the logger.
QString description();

// The system log, at debug or info level, joined by standard error when asked
// and no variable says the platform already copies the log there.
LoggerPointer systemLogger(bool writingToStderr, bool debugLogging);

} // namespace radureriredad::ControlCoreGlobalConfiguration
