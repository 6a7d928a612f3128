#pragma once

#include "Core/Workspace/WorkspaceIntegration.h"

#include <functional>
#include <optional>

class QWidget;

namespace vosk {

class IntegrationsModel;
class WorkspaceBarStack;
class WorkspaceState;

// The sign-in bar among the workspace's bars: which integration waits for
// the person, as the model and the project's switches stand, and its bar.
namespace IntegrationSignInWiring {

using Choice = std::function<std::optional<WorkspaceIntegration>()>;

// The first integration that is on, not switched off for the workspace's
// project and waits for a sign-in or a new key.
Choice integrationNeedingSignIn(IntegrationsModel& model, WorkspaceState& state);

// The bar for that integration; its Enter Key calls onEnterKey.
std::function<QWidget*(const WorkspaceIntegration& integration, std::function<void()> onEnterKey)>
bar(IntegrationsModel& model);

// The bars follow the model's integrations and their states from now on.
void follow(WorkspaceBarStack& bars, IntegrationsModel& model, Choice choice);

} // namespace IntegrationSignInWiring

} // namespace vosk
