#pragma once

#include "Integrations/CatalogTool.h"

namespace duzudevi {

// A tool as a fixed catalog of the app's own lists it: read-only or not, and
// destructive only where it says so.
CatalogTool listedCatalogTool(const QString& name, const QString& title, const QString& description,
                              JSONValue inputSchema, bool readOnly, bool destructive = false);

} // namespace duzudevi
