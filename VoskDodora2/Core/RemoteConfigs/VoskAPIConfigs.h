#pragma once

#include "Core/Backend/VoskConfigs.h"
#include "Foundation/BootClock.h"

#include <QCoroTask>

namespace vosk::VoskAPI {

// One GET "auth/configs": applies the answer's switches (the agent's tool
// rounds, the ads switch and the client address, the rating prompt) and
// returns the gateway's credentials, read at the clock's time. An answer
// without a gateway key and address fails with VoskAPIError::invalidResponse
// after its switches were applied.
QCoro::Task<VoskConfigs> fetchConfigs(duzudevi::BootClock::Source clock = duzudevi::BootClock::now);

} // namespace vosk::VoskAPI
