/*
 * Fills in the record of a new web API around a ready HTTPAPI value, leaving it to the caller to
 * add the record to the store.
 */
#include "Core/Integrations/Model/NewWebAPIIntegration.h"

#include "Integrations/IntegrationStore.h"

#include <QUuid>

namespace vosk::NewWebAPIIntegration {

QString newID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

duzudevi::Integration make(const QString& id, const QString& name, const duzudevi::HTTPAPI& api,
                           duzudevi::IntegrationStore& store, duzudevi::Date addedAt)
{
    duzudevi::Integration integration;
    integration.id = id;
    integration.slug = store.newSlug(name);
    integration.name = name;
    // The description is taken by const reference, so the caller's own value is unchanged and can
    // be used again afterwards.
    integration.kind = duzudevi::IntegrationKind::http(api);
    integration.addedAt = addedAt;
    integration.asksBeforeChanges = true;
    integration.isOn = true;
    return integration;
}

} // namespace vosk::NewWebAPIIntegration
