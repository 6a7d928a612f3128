#pragma once

#include "RADurerirEdad/Binaries/BinaryArchitecture.h"
#include "RADurerirEdad/Subprocess/Subprocess.h"

#include "Foundation/CancellationToken.h"
#include "Foundation/UserFacingError.h"

#include <QCoroTask>

namespace radureriredad {

class ArchitectureAdapterError : public duzudevi::UserFacingError {
public:
    static ArchitectureAdapterError noCompatibleArchitecture(const QStringList& requested, const QStringList& host);
    static ArchitectureAdapterError verificationFailed(const QString& architecture, const QString& binary);
    static ArchitectureAdapterError extractionFailed(const QString& architecture, const QString& binary);
    static ArchitectureAdapterError otoolFailed(const QString& binary);

private:
    using UserFacingError::UserFacingError;
};

// A single-architecture copy of a universal executable and the library
// search paths a launch of it needs.
struct ThinnedExecutable {
    QString path;
    EnvironmentMap environment;
};

// Makes an arm64 copy with the host's lipo and finds the "@executable_path"
// run paths with otool. Neither tool is on Linux: there this ends in the
// launch failure of the first tool.
QCoro::Task<ThinnedExecutable> thinExecutable(QString binary, ArchitectureSet accepted, ArchitectureSet host,
                                              QString temporaryFolder, duzudevi::CancellationToken cancellation);

// The "@executable_path" entries of `otool -l` output, each rewritten under the folder.
QStringList executablePathRunPaths(const QString& otoolOutput, const QString& executableFolder);

} // namespace radureriredad
