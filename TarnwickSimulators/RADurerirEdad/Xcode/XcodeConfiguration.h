#pragma once

#include "RADurerirEdad/Bundles/BundleDescriptor.h"
#include "RADurerirEdad/Targets/OSVersion.h"

#include <QString>
#include <optional>

namespace radureriredad::XcodeConfiguration {

// The selected developer folder, found once per process: the attach's
// folder when one was offered first and is valid, else the system link,
// else xcode-select; the empty text when none is found.
QString developerDirectory();
// The developer folder without its last component (Xcode's "Contents").
QString contentsDirectory();
// "CFBundleShortVersionString" of the contents folder's Info.plist; NaN when absent.
double xcodeVersionNumber();
OperatingSystemVersion xcodeVersion();
// "Version" of the iPhone simulator platform's Info.plist, else empty.
QString iosSDKVersion();
// The Simulator application of the developer folder; throws
// SimulatorAppUnavailableError.
BundleDescriptor simulatorApp();

// Throws XcodeDirectoryError; returns the path unchanged.
QString validateDeveloperDirectory(const std::optional<QString>& path);
// Runs "xcode-select --print-path" with a limit of 10 seconds; throws
// XcodeDirectoryError or the launch's error.
QString developerDirectoryFromXcodeSelect();

// The developer folder an attach names. Before the folder is known a valid
// one becomes it; once known, another folder throws
// DeveloperDirectoryConflictError.
void offerDeveloperDirectory(const QString& path);

#ifdef TARNWICK_MOVABLE_HOST_ROOT
// Forgets every computed value, and shortens xcode-select's limit.
void resetForTests(int xcodeSelectTimeoutMilliseconds = 10000);
#endif

} // namespace radureriredad::XcodeConfiguration
