#pragma once

#include "Json/Json.h"

#include <QString>

#include <optional>

// Reading the arguments a model gave a tool call.
namespace vosk::ToolArguments {

// An optional text argument: trimmed, and none when absent, blank or not a string.
std::optional<QString> text(const duzudevi::Json& parameters, const char* key);

} // namespace vosk::ToolArguments
