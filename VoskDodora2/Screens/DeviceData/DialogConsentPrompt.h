#pragma once

#include "Core/DeviceData/DeviceConsentPrompt.h"

namespace vosk {

// The consent question as a DeviceConsentDialog over the active window,
// opened without a nested event loop.
class DialogConsentPrompt final : public DeviceConsentPrompt {
public:
    QCoro::Task<bool> ask(duzudevi::DeviceIntegrationKind kind) override;
};

} // namespace vosk
