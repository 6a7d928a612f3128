#pragma once

#include "Json/Json.h"

#include <QString>
#include <optional>

namespace vosk::XcodeProjectTools {

// A text parameter as given; none when missing or not text.
std::optional<QString> rawText(const duzudevi::Json& parameters, const char* key);

} // namespace vosk::XcodeProjectTools
