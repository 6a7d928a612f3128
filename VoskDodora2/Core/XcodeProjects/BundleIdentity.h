#pragma once

#include "Core/XcodeProjects/XcodeProjectAccess.h"

#include <QString>
#include <optional>

namespace vosk::XcodeProjectManager {

// "^[A-Za-z0-9]+(\.[A-Za-z0-9-]+)+$": two parts at least.
bool isValidBundleIdentifier(const QString& identifier);
// Holds both "$(" and ")".
bool isVariableReference(const QString& text);

// The app target's "PRODUCT_BUNDLE_IDENTIFIER", trimmed; none on any failure.
std::optional<QString> bundleIdentifier(const ProjectFolder& folder);
// The Info.plist's identifier, through the build setting when it is a reference.
std::optional<QString> infoPlistBundleIdentifier(const ProjectFolder& folder, const QString& name);
// The Info.plist's "CFBundleIdentifier" for the repair: none without a file or text.
std::optional<QString> plistBundleIdentifier(const QString& infoPlistPath);

// Makes the build setting hold one literal identifier (the requested one,
// else the Info.plist's, else the setting's) and the Info.plist refer to it
// as "$(PRODUCT_BUNDLE_IDENTIFIER)". Changes the opened project and the
// Info.plist it saves with it (unless Xcode generates it), saves nothing;
// the canonical identifier.
QString repairBundleIdentity(const ProjectFolder& folder, OpenedXcodeProject& project, const QString& target,
                             const std::optional<QString>& requested, const QString& context);

} // namespace vosk::XcodeProjectManager
