/*
 * Walks the integrations in order and returns a copy of the first one that is in use and whose
 * entry in the states map asks for a sign-in.
 */
#include "Core/Workspace/IntegrationSignInChoice.h"

namespace vosk::IntegrationSignInChoice {

namespace {

bool asksForSignIn(const QHash<QString, WorkspaceIntegration::State>& states, const QString& id)
{
    const auto state = states.constFind(id);
    if (state == states.constEnd())
        return false;
    return *state == WorkspaceIntegration::State::needsSignIn || *state == WorkspaceIntegration::State::keyRefused;
}

} // namespace

std::optional<WorkspaceIntegration> integrationNeedingSignIn(
    const QList<WorkspaceIntegration>& integrations, const QHash<QString, WorkspaceIntegration::State>& states,
    const QSet<QString>& offIDs)
{
    for (const WorkspaceIntegration& integration : integrations) {
        // An integration that is off or in offIDs is passed over even in state needsSignIn, so a
        // later one can still be returned.
        if (integration.isOn && !offIDs.contains(integration.id) && asksForSignIn(states, integration.id))
            return integration;
    }
    return std::nullopt;
}

} // namespace vosk::IntegrationSignInChoice
