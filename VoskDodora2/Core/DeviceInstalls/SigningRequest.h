#pragma once

#include "Core/Build/ProjectSnapshot.h"
#include "Core/DeviceInstalls/BuildSettingsTable.h"
#include "Core/DeviceInstalls/DeviceInstallProject.h"
#include "Json/Json.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>

namespace vosk {

// What the signing service is asked for: the device build's manifest, the
// app's entitlements and each extension's identifier and entitlements.
struct SigningRequest {
    std::map<QString, QString> manifest;
    duzudevi::Json entitlements = duzudevi::Json::object();
    duzudevi::Json signingTargets = duzudevi::Json::array();

    // Reads a file of the project for signing; throws when it may not be used.
    using FileReader = std::function<QByteArray(const QString& path)>;

    // From the machine's build settings and the synced plists. Throws
    // ToolFailure with the text for the model.
    static SigningRequest make(const DeviceInstallProject& project, const BuildSettingsTable& table,
                               const FileReader& read);

    // The bytes of a file only as the snapshot sent it: below its base, a
    // file entry (never a link) whose hash still matches. Throws ToolFailure.
    static QByteArray readSyncedFile(const QString& path, const ProjectSnapshot& snapshot);
    // Throws ToolFailure when project.pbxproj differs from when the call was made.
    static void checkUnchanged(const DeviceInstallProject& project, const ProjectSnapshot& snapshot);

    // $(NAME) and ${NAME} replaced by the settings' values until none is
    // left, at most 15 nested levels. Throws ToolFailure.
    static QString resolveVariables(const QString& value, const BuildSettings& settings);
};

} // namespace vosk
