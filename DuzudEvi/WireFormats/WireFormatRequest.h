#pragma once

#include "ProviderTransport/ProviderRequest.h"
#include "Providers/AIProviderRequestFormat.h"
#include "WireFormats/RoundRequestInputs.h"

namespace duzudevi::WireFormatRequest {

// The round's request in the given wire format. Throws
// VidivError::configurationError when the base URL cannot be used.
ProviderRequest build(AIProviderRequestFormat format, const RoundRequestInputs& inputs);

} // namespace duzudevi::WireFormatRequest
