#pragma once

#include "Providers/HostedModelCatalog.h"
#include "Core/Models/HostedModelListing.h"

#include <vector>

namespace vosk::HostedProviderCatalog {

// The agent library's catalogue of one tier (free or premium), in listing
// order; the free one takes the test listings too for staff. Its default is
// the first listing of the tier itself marked default (a test listing never
// is).
duzudevi::HostedModelCatalog make(const std::vector<HostedModelListing>& listings, HostedModelListing::Tier tier,
                                  bool isStaff);

} // namespace vosk::HostedProviderCatalog
