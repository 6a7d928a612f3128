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

// What setting keys in a target's entitlements changes.
struct EntitlementsChange {
    // As the project names it.
    QString path;
    // True when the target had no entitlements file configured before.
    bool newlyConfigured = false;
    duzudevi::PropertyList::Dictionary before;
    duzudevi::PropertyList::Dictionary after;
};
// Sets the keys in the target's entitlements as part of the project's next
// save: the file's new contents join the files written with the project
// (and its missing folder the folders made with it); a target without a file
// gets the setting and a file reference in memory. Nothing is written here.
EntitlementsChange setEntitlementsWithProject(const ProjectFolder& folder, OpenedXcodeProject& project,
    const QString& target, const duzudevi::PropertyList::Dictionary& entitlements);

// Gives every existing entitlements file of the app and its extensions the
// one managed App Group; true when a file changed. Never throws.
bool syncAppGroups(const ProjectFolder& folder, const QString& bundleIdentifier);
// The same files queued with the project's change instead, so that they are
// saved with it as one change; true when one is queued. Never throws: a file
// that cannot be read is logged and nothing is queued.
bool syncAppGroupsWithProject(const ProjectFolder& folder, OpenedXcodeProject& project, const QString& bundleIdentifier);

// The first group whose name or path is the name, else the main group.
std::optional<QString> groupForTarget(const PbxProject& project, const QString& name);
// Every group kind that has children.
bool isGroupKind(const QString& isa);

} // namespace vosk::XcodeProjectManager
