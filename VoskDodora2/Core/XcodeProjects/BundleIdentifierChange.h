#pragma once

#include "Core/XcodeProjects/XcodeProjectAccess.h"

#include <QString>

namespace vosk::XcodeProjectManager {

// Moves the app to a new bundle identifier with everything derived from it:
// its build setting and Info.plist, its extensions' identifiers and the
// managed App Group of their entitlements. Saves the project once.
void setBundleIdentifier(const ProjectFolder& folder, const QString& identifier);

} // namespace vosk::XcodeProjectManager
