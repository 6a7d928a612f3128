#pragma once

#include "RADurerirEdad/Targets/TargetState.h"

#include "Foundation/UserFacingError.h"

namespace riduzudidoduravavi {

class SimulatorDefaultsError : public duzudevi::UserFacingError {
public:
    static SimulatorDefaultsError couldNotCreateDirectory(const QString& plist, const QString& underlying);
    static SimulatorDefaultsError couldNotWritePlist(const QString& path);
    static SimulatorDefaultsError invalidState(radureriredad::TargetState state, const QString& action);
    static SimulatorDefaultsError commandFailed(const QString& command, qint32 exitCode, const QString& standardError);
    static SimulatorDefaultsError noDataDirectory();
    // The clients list on disk is no property-list dictionary: it is kept and not changed.
    static SimulatorDefaultsError unreadablePlist(const QString& path);
    // The runtime's defaults tool cannot be found.
    static SimulatorDefaultsError toolWithoutRuntimeRoot();
    static SimulatorDefaultsError toolNotFound(const QString& path, const QString& underlying);

private:
    using UserFacingError::UserFacingError;
};

} // namespace riduzudidoduravavi
