/*
 * Filters the listed integrations down to those with prompts to offer and returns copies of them.
 */
#include "Core/Workspace/IntegrationPromptCandidates.h"

namespace vosk {

std::vector<PromptingIntegration> integrationPromptCandidates(const std::vector<PromptingIntegration>& listed,
                                                              const QSet<QString>& offIDs)
{
    std::vector<PromptingIntegration> candidates;
    for (const PromptingIntegration& integration : listed) {
        // An absent catalog and an empty one count alike; the optional is tested before it is
        // read.
        const bool hasPrompts = integration.prompts && !integration.prompts->empty();
        if (integration.isOn && !offIDs.contains(integration.id) && hasPrompts)
            candidates.push_back(integration);
    }
    return candidates;
}

} // namespace vosk
