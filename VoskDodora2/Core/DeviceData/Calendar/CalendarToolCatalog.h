#pragma once

#include "Integrations/CatalogTool.h"

#include <vector>

namespace vosk {

// The five calendar tools as the agent's catalogue lists them: names,
// titles, descriptions, input schemas and hints.
std::vector<duzudevi::CatalogTool> calendarToolCatalog();

} // namespace vosk
