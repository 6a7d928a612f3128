/*
 * Works out what a tool's page shows from the catalog's tool and, where there is one, the
 * integration's entry.
 */
#include "Screens/Integrations/IntegrationToolDetailState.h"

namespace vosk {

IntegrationToolDetailState IntegrationToolDetailState::make(const duzudevi::CatalogTool& tool,
                                                            const std::optional<IntegrationTools::Entry>& entry)
{
    IntegrationToolDetailState state;
    state.title = tool.displayTitle();
    state.calledAs = tool.name;
    if (entry) {
        // With "search" mapped to "docs_search" the page shows "docs_search"; with no entry, or no
        // mapping for the tool, "search" stays.
        const auto named = entry->names.find(tool.name);
        if (named != entry->names.end())
            state.calledAs = named->second;
    }
    state.showsChangesNothing = IntegrationTools::isReadOnly(tool);
    if (tool.description && !tool.description->isEmpty())
        state.description = tool.description;
    state.parameters = tool.inputSchema.jsonString(true);
    return state;
}

} // namespace vosk
