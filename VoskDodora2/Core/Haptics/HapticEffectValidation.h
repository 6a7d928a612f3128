#pragma once

#include "Json/Json.h"

#include <QString>

#include <optional>

namespace vosk::GameHapticLibrary {

// Why the effect cannot be saved, for the model; none when it is valid.
std::optional<QString> validate(const duzudevi::Json& effect);

// Whether the value is an array whose every element is an object.
bool isArrayOfObjects(const duzudevi::Json& value);

} // namespace vosk::GameHapticLibrary
