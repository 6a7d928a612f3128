#pragma once

#include "Core/DeviceInstalls/DeviceInstallProject.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace vosk {

// Each target's device build settings, as xcodebuild -showBuildSettings -json printed them.
using BuildSettings = std::map<QString, QString>;
using BuildSettingsTable = std::map<QString, BuildSettings>;

namespace BuildSettingsCommand {

// The shell line that prints the settings of the project's scheme, or of
// one target when named; every word single-quoted.
QString line(const DeviceInstallProject& project, const std::optional<QString>& target);

// The table of the first "[" from which the rest of the output is a JSON
// array of {"target", "buildSettings"}; the first entry of a target wins.
// Throws ToolFailure when no such array is there.
BuildSettingsTable parse(const QStringList& lines);

} // namespace BuildSettingsCommand

} // namespace vosk
