#pragma once

#include "Foundation/Date.h"
#include "Integrations/HTTPAPI.h"
#include "Integrations/Integration.h"

#include <QString>

namespace duzudevi {
class IntegrationStore;
}

// The record of a web API being added.
namespace vosk::NewWebAPIIntegration {

// A new UUID's text in upper case, made before anything is kept for it.
QString newID();

// The web API under the name, with a slug unlike every stored one: on,
// asking before changes, with no standing grants and no catalog id.
duzudevi::Integration make(const QString& id, const QString& name, const duzudevi::HTTPAPI& api,
                           duzudevi::IntegrationStore& store, duzudevi::Date addedAt);

} // namespace vosk::NewWebAPIIntegration
