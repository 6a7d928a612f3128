#pragma once

#include "Core/XcodeProjects/Extensions/AppExtensionType.h"
#include "Core/XcodeProjects/XcodeProjectAccess.h"

#include <QString>
#include <optional>

namespace vosk {

// One app-extension target of a project.
struct AppExtensionInfo {
    QString targetName;
    QString productType;
    std::optional<QString> bundleIdentifier;
    std::optional<QString> entitlementsPath;

    bool operator==(const AppExtensionInfo&) const = default;
};

namespace XcodeProjectManager {

// Adds an extension of the kind with its scaffold files, target, build
// settings, dependency, embed phase and App Group; the result as JSON text.
QString addExtension(const ProjectFolder& folder, AppExtensionType type, const std::optional<QString>& requestedName);
QString addWidgetExtension(const ProjectFolder& folder, const std::optional<QString>& requestedName);

// Lower case, blanks dropped, anything but letters, digits, "." and "-" made
// "-", dots and hyphens trimmed; the fallback when nothing is left.
QString bundleIdentifierSuffix(const QString& name, const QString& fallback);

// The extension targets, sorted by name.
std::vector<AppExtensionInfo> listExtensions(const ProjectFolder& folder);
// Takes the target out of the project and deletes its folder.
QString removeExtension(const ProjectFolder& folder, const QString& targetName);
// Gives every extension the app's identifier + "." + its suffix (in memory).
void syncExtensionBundleIdentifiers(PbxProject& project, const QString& appIdentifier, const ProjectFolder& folder);
// Deletes a group and everything below it.
void removeGroupRecursively(PbxProject& project, const QString& group);

} // namespace XcodeProjectManager

} // namespace vosk
