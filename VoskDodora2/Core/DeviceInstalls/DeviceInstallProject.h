#pragma once

#include "Core/Repositories/ScopedRepository.h"
#include "Json/Json.h"
#include "Storage/AgentScope.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vosk {

// What one device install builds and signs, checked before anything goes
// to the backend. Made once per install-link call and never changed.
struct DeviceInstallProject {
    ScopedRepository repository;
    // The .xcodeproj folder here, as the call named it (links not resolved).
    QString xcodeProject;
    // The same below the build machine's sync folder, normalised, no leading "/".
    QString machineProject;
    // The application target.
    QString target;
    // The app extensions the app embeds, directly or through extensions, ascending.
    QStringList extensions;
    QString scheme;
    // "Debug" or "Release".
    QString configuration;
    std::optional<QString> xcodeVersion;
    // Of "project.pbxproj" when the call was made.
    QString projectFileHash;

    // Reads the tool's "repository", "project", "target", "scheme",
    // "configuration", "xcode_version" and refuses "workspace". Reads the
    // project folder from the disk. Throws ToolFailure with the text for the
    // model, and the project reader's failures unchanged.
    static DeviceInstallProject make(const duzudevi::Json& arguments, const duzudevi::AgentScope& scope);

    // Which Xcode project and target of the repository the install is: the
    // project's path from the repository folder, "/", the target.
    QString identity() const;

    bool operator==(const DeviceInstallProject&) const = default;
};

} // namespace vosk
