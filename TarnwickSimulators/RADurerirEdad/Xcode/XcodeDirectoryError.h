#pragma once

#include "Foundation/UserFacingError.h"

namespace radureriredad {

// Why a candidate developer folder was refused.
class XcodeDirectoryError : public duzudevi::UserFacingError {
public:
    static XcodeDirectoryError xcodeSelectFailed(qint32 status, const QString& stdErr);
    static XcodeDirectoryError emptyXcodeSelectOutput(const QString& stdErr);
    static XcodeDirectoryError pathDoesNotExist(const QString& directory);
    static XcodeDirectoryError xcodeSelectTimedOut();
    static XcodeDirectoryError pathNil();
    static XcodeDirectoryError commandLineToolsOnly();
    static XcodeDirectoryError rootPath();

private:
    using UserFacingError::UserFacingError;
};

// An attach naming another developer folder than the one this process
// already uses.
class DeveloperDirectoryConflictError : public duzudevi::UserFacingError {
public:
    explicit DeveloperDirectoryConflictError(const QString& developerDirectory);
};

class SimulatorAppUnavailableError : public duzudevi::UserFacingError {
public:
    explicit SimulatorAppUnavailableError(const QString& path);
};

} // namespace radureriredad
