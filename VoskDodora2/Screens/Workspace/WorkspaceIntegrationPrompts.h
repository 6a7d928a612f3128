#pragma once

#include "Screens/Workspace/WorkspaceProjectMenu.h"

#include <QString>

#include <functional>
#include <vector>

class QDialog;
class QWidget;

namespace vosk {

class IntegrationServices;
class IntegrationsModel;
class ProjectWorkspaceView;
class WorkspaceState;

// The prompts of the connected MCP servers in a workspace: the composer
// menu's "Prompts" section over the model, the choice that shows the
// prompt's sheet, and that sheet.
namespace WorkspaceIntegrationPrompts {

// The integrations in the model's order, each with the prompts of its
// catalog as the model holds it now.
std::vector<PromptingIntegration> listed(const IntegrationsModel& model);

// The section's candidates when the menu opens: the listed ones that are on,
// have prompts and are not switched off for the workspace's project.
WorkspaceProjectMenu::Candidates candidates(IntegrationsModel& model, WorkspaceState& state);

// A chosen prompt becomes the workspace's choice, which shows its sheet.
WorkspaceProjectMenu::Choose choose(ProjectWorkspaceView& workspace);

// The sheet for the choice, over the integration and prompt as the services
// hold them now; an empty sheet when either has gone meanwhile.
QDialog* sheet(IntegrationServices& services, const IntegrationPromptChoice& choice,
               std::function<void(const QString& text)> onInsert, QWidget* window);

} // namespace WorkspaceIntegrationPrompts

} // namespace vosk
