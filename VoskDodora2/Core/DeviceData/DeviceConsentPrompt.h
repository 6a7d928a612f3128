#pragma once

#include "Integrations/DeviceIntegrationKind.h"

#include <QCoroTask>

namespace vosk {

// Asks the person whether Tarnwick may use one kind of this computer's data.
// The screens implement it with a dialog; the app shell installs it.
class DeviceConsentPrompt {
public:
    virtual ~DeviceConsentPrompt() = default;

    // True when the person allowed it; false when they refused or closed the question.
    virtual QCoro::Task<bool> ask(duzudevi::DeviceIntegrationKind kind) = 0;
};

} // namespace vosk
