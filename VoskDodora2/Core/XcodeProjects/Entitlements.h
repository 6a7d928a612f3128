#pragma once

#include "Core/XcodeProjects/XcodeProjectAccess.h"
#include "Foundation/PropertyList.h"

#include <QString>
#include <optional>

namespace vosk::XcodeProjectManager {

inline const QString appGroupsKey = QStringLiteral("com.apple.security.application-groups");

// "group." + the identifier without blanks + ".shared".
QString managedAppGroupIdentifier(const QString& bundleIdentifier);

// The target's entitlements file as text for the model.
QString readEntitlements(const ProjectFolder& folder, const std::optional<QString>& targetName);
// Sets the keys (creating and wiring the file when needed); the answer for the model.
QString updateEntitlements(const ProjectFolder& folder, const duzudevi::PropertyList::Dictionary& entitlements,
                           const std::optional<QString>& targetName);

struct EnsuredEntitlements {
    QString path;
    bool newlyConfigured = false;
};
// The target's entitlements path, making an empty file (and, without a
// setting, the setting and a file reference) when needed; the project is
// changed in memory only.
EnsuredEntitlements ensureEntitlementsFile(const ProjectFolder& folder, OpenedXcodeProject& project, const QString& target);

// Gives every existing entitlements file of the app and its extensions the
// one managed App Group; true when a file changed. Never throws.
bool syncAppGroups(const ProjectFolder& folder, const QString& bundleIdentifier);

// The first group whose name or path is the name, else the main group.
std::optional<QString> groupForTarget(const PbxProject& project, const QString& name);
// Every group kind that has children.
bool isGroupKind(const QString& isa);

} // namespace vosk::XcodeProjectManager
