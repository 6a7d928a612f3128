/*
 * Turns the integrations model into the prompts a workspace can offer, and a chosen prompt into
 * its sheet. The menu calls the function from candidates() for the offer and the one from choose()
 * for the choice, which is stored in the workspace's sheet items. sheet() then looks the choice up
 * again in the model, since only ids and names travel with it.
 */
#include "Screens/Workspace/WorkspaceIntegrationPrompts.h"

#include "Core/Integrations/Calls/IntegrationServices.h"
#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/Integrations/IntegrationPromptSheet.h"
#include "Screens/Workspace/EmptyWorkspaceSheet.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspaceSheets.h"

#include "Integrations/IntegrationCatalog.h"

#include <QPointer>

#include <algorithm>

namespace vosk::WorkspaceIntegrationPrompts {

namespace {

// Finds the first prompt of that exact name. The result is a copy, because the catalog searched
// here is a local one that ends with the call.
std::optional<duzudevi::CatalogPrompt> catalogPromptNamed(const IntegrationsModel& model,
                                                          const duzudevi::Integration& integration,
                                                          const QString& name)
{
    const std::optional<duzudevi::IntegrationCatalog> catalog = model.catalog(integration);
    if (!catalog || !catalog->prompts)
        return std::nullopt;
    const auto found = std::find_if(catalog->prompts->begin(), catalog->prompts->end(),
                                    [&name](const duzudevi::CatalogPrompt& prompt) { return prompt.name == name; });
    return found == catalog->prompts->end() ? std::nullopt : std::optional(*found);
}

} // namespace

std::vector<PromptingIntegration> listed(const IntegrationsModel& model)
{
    std::vector<PromptingIntegration> all;
    for (const duzudevi::Integration& integration : model.integrations()) {
        PromptingIntegration entry{integration.id, integration.name, integration.isOn, std::nullopt};
        if (const std::optional<duzudevi::IntegrationCatalog> catalog = model.catalog(integration); catalog && catalog->prompts) {
            // An entry without a catalog keeps no list at all, while a catalog with zero prompts
            // gives an empty list; emplace() keeps the two apart.
            entry.prompts.emplace();
            for (const duzudevi::CatalogPrompt& prompt : *catalog->prompts)
                entry.prompts->push_back({prompt.name, prompt.title});
        }
        all.push_back(std::move(entry));
    }
    return all;
}

WorkspaceProjectMenu::Candidates candidates(IntegrationsModel& model, WorkspaceState& state)
{
    // The returned function may be called long after this one, so it holds guarded pointers and
    // offers nothing once the model or the workspace's state is gone.
    QPointer<IntegrationsModel> held(&model);
    QPointer<WorkspaceState> workspace(&state);
    return [held, workspace]() -> std::vector<PromptingIntegration> {
        if (!held || !workspace)
            return {};
        // Both the list and the switched-off ids are read at the time of the call, so a switch
        // flipped between two openings of the menu counts at the second.
        return integrationPromptCandidates(listed(*held), workspace->integrationOffIDs());
    };
}

WorkspaceProjectMenu::Choose choose(ProjectWorkspaceView& workspace)
{
    QPointer<ProjectWorkspaceView> shown(&workspace);
    return [shown](const IntegrationPromptChoice& choice) {
        if (!shown)
            return;
        // Only a direct child is taken, so the sheets of a workspace nested deeper are not found
        // by mistake. A workspace that has none drops the choice.
        if (auto* sheets = shown->findChild<WorkspaceSheets*>(QString(), Qt::FindDirectChildrenOnly))
            sheets->items().setChoosingPrompt(choice);
    };
}

QDialog* sheet(IntegrationServices& services, const IntegrationPromptChoice& choice,
               std::function<void(const QString&)> onInsert, QWidget* window)
{
    const IntegrationsModel& model = services.model();
    // The choice may be older than the model's present content. The integration is found by id and
    // the prompt by name, and the sheet shows what the model holds now, not what the menu showed.
    const std::optional<duzudevi::Integration> integration = model.integration(choice.integration.id);
    const std::optional<duzudevi::CatalogPrompt> prompt
        = integration ? catalogPromptNamed(model, *integration, choice.prompt.name) : std::nullopt;
    if (!prompt)
        return new EmptyWorkspaceSheet(QStringLiteral("Prompt"), window);
    return new IntegrationPromptSheet(
        *integration, *prompt, [onInsert = std::move(onInsert)](QString text) { onInsert(text); }, services.store(),
        services.connections(), window);
}

} // namespace vosk::WorkspaceIntegrationPrompts
