#pragma once

#include <QString>

#include <optional>

namespace vosk::AppResources {

// Names the folder that holds the prompt blocks, skills and templates in
// place of the one installed beside the program; tests point it at fixtures.
inline constexpr const char* overrideVariable = "TARNWICK_RESOURCES_DIR";

// The resources folder: the override when it is set, else "Resources" beside
// the program, else "../share/tarnwick" above it; none when none of them is
// a folder.
std::optional<QString> folder();

// A folder inside the resources folder, when it exists and is a folder.
std::optional<QString> subfolder(const QString& relativePath);

} // namespace vosk::AppResources
