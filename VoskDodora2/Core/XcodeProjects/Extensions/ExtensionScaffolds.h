#pragma once

#include "Core/XcodeProjects/Extensions/AppExtensionType.h"
#include "Core/XcodeProjects/Extensions/ExtensionScaffold.h"

namespace vosk::ExtensionScaffolds {

// The one scaffold of each kind.
const ExtensionScaffold& of(AppExtensionType type);

} // namespace vosk::ExtensionScaffolds
