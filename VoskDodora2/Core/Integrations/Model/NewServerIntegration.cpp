/*
 * Fills in the record of a new remote MCP server from its address and sign-in. The id is passed
 * in, not made inside make, so a caller can use it beforehand; the record is returned without
 * being added to the store.
 */
#include "Core/Integrations/Model/NewServerIntegration.h"

#include "Integrations/IntegrationKind.h"
#include "Integrations/IntegrationStore.h"

#include <QUuid>

namespace vosk::NewServerIntegration {

QString newID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

duzudevi::Integration make(const QString& id, const QString& name, const QUrl& address, duzudevi::MCPAuth auth,
                           duzudevi::IntegrationStore& store, duzudevi::Date addedAt)
{
    duzudevi::Integration integration;
    integration.id = id;
    integration.slug = store.newSlug(name);
    integration.name = name;
    // Address and sign-in travel inside the kind, so code that needs either has to ask the kind
    // for its MCP server first.
    integration.kind = duzudevi::IntegrationKind::mcp({address, std::move(auth)});
    integration.addedAt = addedAt;
    integration.asksBeforeChanges = true;
    integration.isOn = true;
    return integration;
}

} // namespace vosk::NewServerIntegration
