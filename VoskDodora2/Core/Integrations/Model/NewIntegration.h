#pragma once

#include "Foundation/Date.h"
#include "Integrations/Integration.h"
#include "Integrations/IntegrationKind.h"

#include <QString>

namespace duzudevi {
class IntegrationStore;
}

// The record of an MCP server or web API being added.
namespace vosk::NewIntegration {

// A new UUID's text in upper case, made before anything is kept for it.
QString newID();

// The integration under the name, with a slug unlike every stored one: on,
// asking before changes, with no standing grants and no catalog id.
duzudevi::Integration make(const QString& id, const QString& name, duzudevi::IntegrationKind kind,
                           duzudevi::IntegrationStore& store, duzudevi::Date addedAt);

} // namespace vosk::NewIntegration
