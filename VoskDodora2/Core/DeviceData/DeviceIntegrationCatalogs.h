#pragma once

#include "Integrations/CatalogTool.h"
#include "Integrations/DeviceIntegrationKind.h"
#include "Integrations/IntegrationCatalog.h"

#include <vector>

namespace vosk::DeviceIntegrationCatalogs {

// The fixed catalog of one kind of this computer's data, from that kind's
// tool list.
duzudevi::IntegrationCatalog catalog(duzudevi::DeviceIntegrationKind kind);

// A catalog of the tools sorted by name (code points of the normalised
// names), nothing excluded, fetched at the 1970 epoch since nothing was fetched.
duzudevi::IntegrationCatalog catalogOf(std::vector<duzudevi::CatalogTool> tools);

} // namespace vosk::DeviceIntegrationCatalogs
