#pragma once

#include "Core/Workspace/WorkspaceIntegration.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace vosk::IntegrationSignInChoice {

// The integration whose sign-in bar shows: the first, in stored order, that
// is on, not switched off for the project, and whose sign-in is missing,
// expired or whose key was refused. One with no known state, or ready or
// unreachable, does not count.
std::optional<WorkspaceIntegration> integrationNeedingSignIn(
    const QList<WorkspaceIntegration>& integrations, const QHash<QString, WorkspaceIntegration::State>& states,
    const QSet<QString>& offIDs);

} // namespace vosk::IntegrationSignInChoice
