#pragma once

#include "Foundation/UserFacingError.h"

#include <QUrl>

namespace riduzudidoduravavi {

class SimulatorLifecycleError : public duzudevi::UserFacingError {
public:
    static SimulatorLifecycleError focusUnsupportedForCustomDeviceSet(const QString& deviceSetPath);
    static SimulatorLifecycleError focusAmbiguous(const QString& runningApplications);
    static SimulatorLifecycleError focusFailed(const QString& applicationDescription);
    static SimulatorLifecycleError openURLFailed(const QUrl& url, const QString& simulatorDescription,
                                                 const std::exception_ptr& underlying);

private:
    using UserFacingError::UserFacingError;
};

} // namespace riduzudidoduravavi
