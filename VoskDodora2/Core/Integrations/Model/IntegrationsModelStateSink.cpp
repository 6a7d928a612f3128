/*
 * Passes both calls to the model through a QPointer, which becomes null when the model is
 * destroyed; a state set without a model is dropped.
 */
#include "Core/Integrations/Model/IntegrationsModelStateSink.h"

#include "Core/Integrations/Model/IntegrationsModel.h"

namespace vosk {

std::optional<duzudevi::IntegrationState> IntegrationsModelStateSink::state(const QString& integrationID) const
{
    return m_model ? m_model->state(integrationID) : std::nullopt;
}

void IntegrationsModelStateSink::setState(const QString& integrationID, std::optional<duzudevi::IntegrationState> state)
{
    if (m_model)
        m_model->setState(std::move(state), integrationID);
}

} // namespace vosk
