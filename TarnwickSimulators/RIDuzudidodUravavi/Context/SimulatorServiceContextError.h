/*
 * Names the ways in which setting up the simulator service can fail, as factories over a private
 * constructor, so callers pick a case instead of composing a message and code themselves.
 */
#pragma once

#include "Foundation/UserFacingError.h"

#include <optional>

namespace riduzudidoduravavi {

class SimulatorServiceContextError : public duzudevi::UserFacingError {
public:
    // The reason is optional because the framework may return nothing without explaining why.
    static SimulatorServiceContextError serviceContextUnavailable(const QString& developerDirectory,
                                                                  const std::optional<QString>& reason);
    static SimulatorServiceContextError defaultDeviceSetUnavailable(const std::optional<QString>& reason);
    static SimulatorServiceContextError deviceSetUnavailable(const QString& configuration,
                                                             const std::optional<QString>& reason);
    // Here the reason is required: it is the system's own error text, which exists whenever
    // creating or resolving the folder fails.
    static SimulatorServiceContextError deviceSetDirectoryCreationFailed(const QString& path, const QString& reason);
    static SimulatorServiceContextError deviceSetPathResolutionFailed(const QString& path, const QString& reason);
    static SimulatorServiceContextError serviceContextClassUnavailable();
    static SimulatorServiceContextError noFullXcodeSelected();

private:
    using UserFacingError::UserFacingError;
};

} // namespace riduzudidoduravavi
