/*
 * Looks up per-model headers and compares endpoints by value.
 */
#include "Providers/HostedModelEndpoint.h"

namespace duzudevi {

HostedModelEndpoint::HeaderFields HostedModelEndpoint::headers(const QString& modelID) const
{
    return modelHeaders.value(modelID);
}

bool HostedModelEndpoint::operator==(const HostedModelEndpoint& other) const
{
    // Fields are compared by hand because std::function has no equality, so a new value field must
    // be added here.
    return baseURL == other.baseURL && apiKey == other.apiKey && modelHeaders == other.modelHeaders;
}

} // namespace duzudevi
