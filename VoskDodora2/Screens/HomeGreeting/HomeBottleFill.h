#pragma once

#include "Core/Accounts/SipsBalance.h"

#include <optional>

namespace vosk {

// How full the home bottle stands: the share of today's allowance left,
// at least 0.06 so an empty allowance still shows a drop; half full while
// the balance or its daily allowance is unknown.
double homeBottleFillLevel(const std::optional<SipsBalance>& balance);

} // namespace vosk
