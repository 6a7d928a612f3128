#pragma once

#include "Foundation/Date.h"
#include "Integrations/Integration.h"
#include "Integrations/MCPAuth.h"

#include <QString>
#include <QUrl>

namespace duzudevi {
class IntegrationStore;
}

// The record of a remote MCP server being added.
namespace vosk::NewServerIntegration {

// A new UUID's text in upper case, made before anything is kept for it.
QString newID();

// The server under the name, with a slug unlike every stored one: on, asking
// before changes, with no standing grants and no catalog id.
duzudevi::Integration make(const QString& id, const QString& name, const QUrl& address, duzudevi::MCPAuth auth,
                           duzudevi::IntegrationStore& store, duzudevi::Date addedAt);

} // namespace vosk::NewServerIntegration
