#pragma once

#include "Json/Json.h"

#include <QStringList>

namespace vosk::XcodeBuildTool {

inline const QString name = QStringLiteral("xcode_build");

// The xcode_build definition for the repositories tagged as iOS apps, in the
// given order ("." is the project's own folder).
duzudevi::Json definition(const QStringList& taggedKeys);

} // namespace vosk::XcodeBuildTool
