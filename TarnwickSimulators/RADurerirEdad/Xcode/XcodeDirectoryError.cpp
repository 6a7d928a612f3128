/*
 * Words the refusals of a developer folder and the two related errors, pairing each message with a
 * fixed code such as "root_path". XcodeConfiguration throws them; the code stays the same whatever
 * path or status the message carries.
 */
#include "RADurerirEdad/Xcode/XcodeDirectoryError.h"

namespace radureriredad {

XcodeDirectoryError XcodeDirectoryError::xcodeSelectFailed(qint32 status, const QString& stdErr)
{
    // The status is filled in first and the tool's own output last, so a "%1" within that output
    // is left as it stands.
    return {QStringLiteral("`xcode-select -p` failed with status %1: %2").arg(status).arg(stdErr),
            QStringLiteral("xcode_select_failed")};
}

XcodeDirectoryError XcodeDirectoryError::emptyXcodeSelectOutput(const QString& stdErr)
{
    return {QStringLiteral("Empty output for xcode directory returned from `xcode-select -p`: ") + stdErr,
            QStringLiteral("empty_xcode_select_output")};
}

XcodeDirectoryError XcodeDirectoryError::pathDoesNotExist(const QString& directory)
{
    return {QStringLiteral("`xcode-select -p` returned '%1' which doesn't exist.").arg(directory),
            QStringLiteral("path_does_not_exist")};
}

XcodeDirectoryError XcodeDirectoryError::xcodeSelectTimedOut()
{
    // The limit is written out in the text, so a change of the default timeout in
    // XcodeConfiguration has to be made here as well.
    return {QStringLiteral("`xcode-select -p` did not return the developer directory within 10 seconds."),
            QStringLiteral("xcode_select_timed_out")};
}

XcodeDirectoryError XcodeDirectoryError::pathNil()
{
    return {QStringLiteral("Xcode path is nil"), QStringLiteral("path_nil")};
}

XcodeDirectoryError XcodeDirectoryError::commandLineToolsOnly()
{
    return {QStringLiteral("`xcode-select -p` returned '/Library/Developer/CommandLineTools', but dod requires a "
                           "full Xcode install."),
            QStringLiteral("command_line_tools_only")};
}

XcodeDirectoryError XcodeDirectoryError::rootPath()
{
    return {QStringLiteral("`xcode-select -p` returned '/' which isn't valid."), QStringLiteral("root_path")};
}

// Takes the folder already in use, not the one that was refused.
DeveloperDirectoryConflictError::DeveloperDirectoryConflictError(const QString& developerDirectory)
    : UserFacingError(QStringLiteral("The simulator service already runs with the developer folder %1.")
                          .arg(developerDirectory),
                      QStringLiteral("developer_directory_conflict"))
{
}

// The path is the bundle that simulatorApp() settled on after its fallback.
SimulatorAppUnavailableError::SimulatorAppUnavailableError(const QString& path)
    : UserFacingError(QStringLiteral("Could not load Simulator.app bundle at '%1'").arg(path),
                      QStringLiteral("simulator_app_unavailable"))
{
}

} // namespace radureriredad
