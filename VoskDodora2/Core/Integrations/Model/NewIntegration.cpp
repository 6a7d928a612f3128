/*
 * Fills in the record of a new integration of whichever kind the caller passes, and mints ids for
 * such records. make asks the store for a slug and hands the record back; adding it to the store
 * is left to the caller.
 */
#include "Core/Integrations/Model/NewIntegration.h"

#include "Integrations/IntegrationStore.h"

#include <QUuid>

namespace vosk::NewIntegration {

QString newID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

duzudevi::Integration make(const QString& id, const QString& name, duzudevi::IntegrationKind kind,
                           duzudevi::IntegrationStore& store, duzudevi::Date addedAt)
{
    duzudevi::Integration integration;
    integration.id = id;
    integration.slug = store.newSlug(name);
    integration.name = name;
    integration.kind = std::move(kind);
    integration.addedAt = addedAt;
    integration.asksBeforeChanges = true;
    integration.isOn = true;
    return integration;
}

} // namespace vosk::NewIntegration
