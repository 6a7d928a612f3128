#pragma once

#include "Integrations/CatalogTool.h"
#include "Integrations/ExcludedTool.h"
#include "Values/JSONValue.h"

#include <variant>

namespace duzudevi::CatalogToolEntry {

// One entry of a tools/list answer: the tool, or the tool left out with the
// reason (no name, no schema object, unusable parameter-header marks).
std::variant<CatalogTool, ExcludedTool> readEntry(const JSONValue& entry);

} // namespace duzudevi::CatalogToolEntry
