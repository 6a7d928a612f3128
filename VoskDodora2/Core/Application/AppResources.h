#pragma once

#include <QString>

// The application's resources folder (prompt blocks, skills, templates),
// installed beside the program as "../share/tarnwick" from its folder;
// TARNWICK_RESOURCES names another folder, as tests do.
namespace vosk::AppResources {

inline constexpr const char* overrideVariable = "TARNWICK_RESOURCES";

QString folder();
// A path inside the resources folder.
QString path(const QString& relativePath);

} // namespace vosk::AppResources
