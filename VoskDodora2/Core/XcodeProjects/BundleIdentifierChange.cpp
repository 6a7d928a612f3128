#include "Core/XcodeProjects/BundleIdentifierChange.h"

#include "Core/XcodeProjects/BundleIdentity.h"
#include "Core/XcodeProjects/Entitlements.h"
#include "Core/XcodeProjects/Extensions/ExtensionTargets.h"
#include "Core/XcodeProjects/InfoPlistAccess.h"
#include "Core/XcodeProjects/XcodeProjectError.h"

namespace vosk::XcodeProjectManager {

void setBundleIdentifier(const ProjectFolder& folder, const QString& identifier)
{
    OpenedXcodeProject project = open(folder);
    const std::optional<QString> app = appTarget(project.file);
    if (!app)
        throw XcodeProjectError::noAppTargetsFound();
    // An unreadable Info.plist stops the change before anything is written.
    const InfoPlistPlace place = infoPlistPlace(folder, project.file, *app, project.name);
    if (place.exists)
        plistBundleIdentifier(place.path);
    const QString canonical =
        repairBundleIdentity(folder, project, *app, identifier, QStringLiteral("set_project_info_bundle_identifier"));
    syncExtensionBundleIdentifiers(project.file, canonical, folder);
    // The entitlements' App Groups follow the identifier in the same change:
    // a kill never leaves the app and its extensions in different groups.
    syncAppGroupsWithProject(folder, project, canonical);
    save(project);
}

} // namespace vosk::XcodeProjectManager
