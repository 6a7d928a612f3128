/*
 * Builds the prompts part of a menu. The builder from content fetches the candidates each time it
 * is called and passes them on to addPromptsSection, which gives each integration that has prompts
 * its own submenu.
 */
#include "Screens/Workspace/WorkspaceProjectMenu.h"

#include "Core/Integrations/CatalogPromptTitle.h"
#include "Views/Style/PlainText.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QMenu>

namespace vosk::WorkspaceProjectMenu {

namespace {

void addIntegrationMenu(QMenu& menu, const PromptingIntegration& integration, const Choose& choose)
{
    QMenu* prompts = menu.addMenu(SystemSymbols::icon(promptsSymbol), PlainText::withoutMnemonics(integration.name));
    for (const IntegrationCatalogPrompt& prompt : *integration.prompts) {
        const QString title = CatalogPromptTitle::displayTitle(prompt.name, prompt.title);
        QAction* action = prompts->addAction(PlainText::withoutMnemonics(title));
        // The lambda holds copies of the integration and the prompt, since the action can fire
        // long after the loop's references have ended.
        QObject::connect(action, &QAction::triggered, prompts, [choose, integration, prompt] {
            if (choose)
                choose({integration, prompt});
        });
    }
}

} // namespace

ComposerLeadingControl::MenuContent content(Candidates candidates, Choose choose)
{
    // Calling an empty std::function throws, so no builder is handed out without a source.
    if (!candidates)
        return {};
    return [candidates = std::move(candidates), choose = std::move(choose)](QMenu& menu) {
        addPromptsSection(menu, candidates(), choose);
    };
}

void addPromptsSection(QMenu& menu, const std::vector<PromptingIntegration>& candidates, const Choose& choose)
{
    if (candidates.empty())
        return;
    menu.addSection(promptsTitle);
    for (const PromptingIntegration& integration : candidates)
        if (integration.prompts)
            addIntegrationMenu(menu, integration, choose);
}

} // namespace vosk::WorkspaceProjectMenu
