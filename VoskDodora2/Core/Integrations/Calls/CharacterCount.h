#pragma once

#include <QString>

namespace vosk::IntegrationTools {

// A result text longer than this many characters (as a person counts them)
// is kept aside instead of handed to the agent.
inline constexpr qsizetype keepAsideCharacterLimit = 50'000;

// Whether a result text goes to kept output rather than to the agent.
bool needsKeepingAside(const QString& text);

} // namespace vosk::IntegrationTools
